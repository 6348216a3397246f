// A stand-in for the icon backend library that gives no backend. Preloaded into a test program
// (LD_PRELOAD), its entry is found in the process before the real library's, so the program draws
// its pictures as it would with the icon backend missing: without icons.
extern "C" void *velmora_svg_backend()
{
    return nullptr;
}
