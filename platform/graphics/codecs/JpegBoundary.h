#pragma once
/* The only code that calls libjpeg. libjpeg reports a fatal error by calling a function
   that must not return; ours longjmps back into the C function that made the call, so the
   jump never crosses a C++ frame. Every function returns 0 on success; after a failure
   the message says why, and the decoder may only be freed. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QJpegDecoder QJpegDecoder;

typedef struct QJpegFrame {
  int Width;
  int Height;
  int Components; /* what the library hands over: PixelBytes, or 4 inks for CMYK */
  int Cmyk;
} QJpegFrame;

/* NULL when memory is short. */
QJpegDecoder* QJpegDecoderNew(void);
void QJpegDecoderFree(QJpegDecoder* Decoder);
const char* QJpegDecoderMessage(const QJpegDecoder* Decoder);

/* Reads the header; Frame gets the full size. */
int QJpegReadHeader(QJpegDecoder* Decoder, const unsigned char* Data, size_t Size,
                    QJpegFrame* Frame);
/* Starts decompression at 1/ScaleDenom into pixels of PixelBytes bytes: 3 for blue,
   green, red; 4 for blue, green, red, 255. Frame gets the scaled output size. */
int QJpegStart(QJpegDecoder* Decoder, int ScaleDenom, int PixelBytes, QJpegFrame* Frame);
/* Writes every output row, top to bottom, the first at Top and each next one Stride bytes
   on (a negative Stride for rows stored bottom-up), then reads the rest of the file. Only
   the pixels are written, never the bytes between rows. CMYK is turned into colour on the
   way. */
int QJpegReadRows(QJpegDecoder* Decoder, unsigned char* Top, ptrdiff_t Stride);

/* Compresses blue, green, red, x pixels (packed rows). On success *Out is a malloc'd
   buffer of *OutSize bytes for the caller to free; on failure Message (JMSG_LENGTH_MAX
   bytes, 200 is enough) says why. */
int QJpegEncode(const unsigned char* Pixels, int Width, int Height, int Quality,
                unsigned char** Out, unsigned long* OutSize, char* Message, size_t MessageSize);

#ifdef __cplusplus
}
#endif
