// What the game's application gives back at its shut-down.

#include "game/frontend/GameApp.h"
#include "game/frontend/dialogs/TypedKeysBuffer.h"

#include <gtest/gtest.h>

namespace {

TEST(AppShutdown, ReleasesTheTypedKeysBuffer)
{
    GameApp app;
    counted::ptr<TypedKeysBuffer> typed = TypedKeysBuffer::Instance();
    typed->Push(u'K');
    app.ReleaseAll();
    counted::ptr<TypedKeysBuffer> after = TypedKeysBuffer::Instance();
    // typed still holds its reference here, so the old buffer's address cannot have been reused,
    // and two different pointers do mean that a new buffer was made.
    EXPECT_NE(after.operator->(), typed.operator->()) << "the process-wide buffer outlived the shut-down";
    EXPECT_EQ(after->GetCount(), 0);
}

} // namespace
