#pragma once
// Documents need a GUI application object (fonts, images); the fuzz targets
// create one headless application before the first input.
void ensureFuzzApplication();
