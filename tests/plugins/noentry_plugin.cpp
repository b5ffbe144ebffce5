// A library without a "ShowForm" entry.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 1; }
