/*
 * Bundles the libogg, libtheora and libvorbis states that one video decodes with. The constructor
 * readies the sync, info and comment structures; the decoder contexts wait until the stream
 * headers have been read.
 */
#pragma once

#include "engine/video/KVideo.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

// The Ogg and codec states of one video.
struct KVideo::Codec {
    ogg_sync_state sync {};
    ogg_page page {};
    ogg_packet packet {};
    ogg_stream_state theoraStream {};
    th_info theoraInfo {};
    th_comment theoraComment {};
    th_setup_info* theoraSetup = nullptr;
    th_dec_ctx* theoraDecoder = nullptr;
    ogg_stream_state vorbisStream {};
    vorbis_info vorbisInfo {};
    vorbis_comment vorbisComment {};
    vorbis_dsp_state vorbisState {};
    vorbis_block vorbisBlock {};
    // Set once startCodecs has initialised vorbisState and vorbisBlock, which the constructor
    // leaves untouched.
    bool vorbisStarted = false;

    Codec()
    {
        ogg_sync_init(&sync);
        th_info_init(&theoraInfo);
        th_comment_init(&theoraComment);
        vorbis_info_init(&vorbisInfo);
        vorbis_comment_init(&vorbisComment);
    }

    // Hands a page to whichever stream it belongs to.
    void feedPage(int hasVideo, int hasAudio)
    {
        // ogg_stream_pagein refuses a page whose serial number is not the stream's, so offering it
        // to both streams is enough.
        if (hasVideo)
            ogg_stream_pagein(&theoraStream, &page);
        if (hasAudio)
            ogg_stream_pagein(&vorbisStream, &page);
    }
};
