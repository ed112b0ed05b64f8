#pragma once

#include "framework/media/FontManager.h"
#include "framework/media/ImageManager.h"
#include "framework/media/MediaHost.h"
#include "framework/properties/VelaProperties.h"
#include "framework/resources/ResourceManager.h"

#include "tools/contentcheck/FaultList.h"

#include <memory>
#include <string>

class KWindow;

// The game's own managers over the content under the current folder, with
// the fonts and pictures that the screens' texts are drawn with loaded, and
// one string table at a time: what the text-fit check measures with. Stands
// in as the process's media host while it lives; the game's fatal errors
// become FatalAsException::ContentFatal. Pictures are made by a render
// window of the game's software renderer, off screen.
class TextFitMedia : public Vela::MediaHost {
public:
    TextFitMedia();
    ~TextFitMedia() override;
    TextFitMedia(const TextFitMedia&) = delete;
    TextFitMedia& operator=(const TextFitMedia&) = delete;

    // Reads the manifest and loads the groups holding the screens' fonts
    // and pictures; false (with the faults) when one cannot be loaded.
    bool Load(FaultList& faults);
    // Makes the table at path (from the content root) the one every lookup
    // reads; false when it cannot be read.
    bool UseLanguage(const std::string& path);

    Vela::ResourceManager* GetResourceManager() override { return resources.get(); }
    Vela::ImageManager* GetImageManager() override { return &images; }
    Vela::FontManager* GetFontManager() override { return &fonts; }
    Vela::VelaProperties* GetStrings() override { return &strings; }
    void ShowFatalError(const std::string& text) override;

private:
    bool OpenWindow(FaultList& faults);
    static void MakeCharacterSet();

    std::unique_ptr<KWindow> window;
    Vela::ImageManager images;
    Vela::FontManager fonts;
    // Declared after the managers it loads through, so it goes first.
    std::unique_ptr<Vela::ResourceManager> resources;
    Vela::VelaProperties strings;
    Vela::MediaHost* previous;
};
