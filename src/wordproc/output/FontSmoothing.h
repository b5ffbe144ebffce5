#pragma once
// Font smoothing for the whole program: text in every window, every open
// document and every page painted (preview, print, export) is drawn
// anti-aliased or not. The desktop has no system-wide switch that a program
// may flip for everyone, so the switch is the program's own and lasts for
// the run.
namespace FontSmoothing {
bool enabled();
void apply(bool on);
}
