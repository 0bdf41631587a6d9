#pragma once
// The one place that makes the screens a screen below cannot include
// (Services/Navigation.h). The application installs it at its start; a test
// that opens a screen without the application installs it itself.
void installScreens();
