// stb's decoders and encoder compiled into the fuzz targets, instrumented like the engine libraries:
// the system's libstb is built without coverage or AddressSanitizer, so a fuzzer linked to it can
// neither steer through stb's branches nor see stb read outside a buffer. The same headers as the
// game's build, so what is fuzzed is the code the game runs.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>
