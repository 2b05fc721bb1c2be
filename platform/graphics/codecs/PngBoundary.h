#pragma once
/* The only code that calls libpng, built the same way as the JPEG boundary: libpng's
   error callback longjmps back into the C function that made the call, never across a
   C++ frame. Every function returns 0 on success; after a failure the message says why
   and the decoder may only be freed. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QPngDecoder QPngDecoder;

typedef struct QPngFrame {
  unsigned Width;
  unsigned Height;
  int HasAlpha; /* an alpha channel or a transparent colour (tRNS) */
  size_t RowBytes;
} QPngFrame;

/* What a decoder lets a file ask for before anything is allocated: a side of the
   platform's largest surface, a chunk of 8 MiB held in memory at once, and a thousand
   ancillary chunks kept. */
enum { QPngMaxSide = 65536, QPngMaxChunkBytes = 8 << 20, QPngMaxAncillaryChunks = 1000 };

/* Reads from Data, which must outlive the decoder. NULL when memory is short. */
QPngDecoder* QPngDecoderNew(const unsigned char* Data, size_t Size);
void QPngDecoderFree(QPngDecoder* Decoder);
const char* QPngDecoderMessage(const QPngDecoder* Decoder);

/* Reads the header and sets up the output: 8-bit blue, green, red, alpha for every colour
   type and bit depth, alpha 255 where the file has none. */
int QPngReadHeader(QPngDecoder* Decoder, QPngFrame* Frame);
/* Decodes into the Height rows given and reads the file to its end. */
int QPngReadImage(QPngDecoder* Decoder, unsigned char** Rows);

/* Compresses blue, green, red, alpha pixels (packed rows) as RGBA, or as RGB when
   !HasAlpha. On success *Out is a malloc'd buffer of *OutSize bytes for the caller to
   free; on failure Message says why. */
int QPngEncode(const unsigned char* Pixels, unsigned Width, unsigned Height, int HasAlpha,
               unsigned char** Out, size_t* OutSize, char* Message, size_t MessageSize);

#ifdef __cplusplus
}
#endif
