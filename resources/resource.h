// Identifiers shared by ink.rc and the program's code.
#pragma once

// The picture is stored under a name, not a number.
#define PICTURE_RESOURCE "INK"

// The control identifier of the "Emboss image" button.
#define BUTTON_ID_EMBOSS 1
