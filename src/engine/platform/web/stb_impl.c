/* The two stb implementations the game uses, for the browser build: Debian's libstb is a native
   library, so its headers are compiled here instead. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
