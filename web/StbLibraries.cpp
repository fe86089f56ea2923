// The stb decoders the engine calls (PNG through stb_image, fonts through stb_truetype). The host
// links Debian's compiled libstb; the browser build compiles them here from the same headers.
#define STB_IMAGE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_truetype.h>
