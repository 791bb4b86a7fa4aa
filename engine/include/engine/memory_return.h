#pragma once
// Gives the memory the C library holds freed back to the system, where it can: after
// a scene switch the old scene's pictures and textures leave tens of megabytes of free
// heap that would otherwise stay in the process. Cheap when there is little to give.

namespace engine {

void returnFreedMemory();
// How many times returnFreedMemory() ran (the benchmarks show where it costs).
int freedMemoryReturns();

// From now on, blocks as large as a picture's pixels are taken from the system one by
// one and given back the moment they are freed, instead of being carved from the heap
// (which the C library would otherwise start doing after the first such block is freed,
// keeping a screen's worth of freed pictures). Called once, before the first picture.
void keepLargeBlocksApart();

}  // namespace engine
