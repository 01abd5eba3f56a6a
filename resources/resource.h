// Identifiers shared by ink.rc and the program's code.
#pragma once

// The picture is stored under a name, not a number. The code passes the name
// as a string; the script writes it as a bare word, the form Microsoft's
// resource compiler documents (windres also takes a quoted name, llvm-rc,
// which follows rc.exe's grammar, does not).
#ifdef RC_INVOKED
#define PICTURE_RESOURCE INK
#else
#define PICTURE_RESOURCE "INK"
#endif

// The control identifier of the "Emboss image" button.
#define BUTTON_ID_EMBOSS 1
