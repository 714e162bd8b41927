/* The stb_truetype implementation for builds that have no compiled libstb (the browser build). */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
