#pragma once
// Window transparency from the shared settings ("Transparency"/"Value"):
// only the low byte counts, and values above 100 are taken as 100.
namespace Transparency {
// 255 is opaque, 0 fully transparent.
int alphaFor(int settingValue);
}
