/*
 * Defines the one state record that every routine of the program reads and writes through the
 * appState name.
 */
#include "window/app_state.h"

AppState appState{};
