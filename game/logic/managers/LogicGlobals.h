#pragma once

namespace Vela {
class GlobalValues;
}

// The application's globals ("res/xml/globals.xml"), or null before the
// application exists. Managers take the globals they read at construction,
// this by default, so a test can hand its own.
const Vela::GlobalValues* AppGlobals();
