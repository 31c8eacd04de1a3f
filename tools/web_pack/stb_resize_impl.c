// stb's picture scaler, for web_pack only (the game itself never scales pictures this way).
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
