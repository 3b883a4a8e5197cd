// A library with a name of its own, put beside the Windows-layer tests: it
// shows where the system looks for a library loaded by bare name.
extern "C" __declspec(dllexport) int DuviradiProbe() { return 1; }
