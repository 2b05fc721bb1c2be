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
  int Components; /* 4: blue, green, red, 255; or 4: CMYK as the file stores it */
  int Cmyk;
  int InvertedCmyk; /* an Adobe marker says the inks are stored inverted */
} QJpegFrame;

/* NULL when memory is short. */
QJpegDecoder* QJpegDecoderNew(void);
void QJpegDecoderFree(QJpegDecoder* Decoder);
const char* QJpegDecoderMessage(const QJpegDecoder* Decoder);

/* Reads the header; Frame gets the full size. */
int QJpegReadHeader(QJpegDecoder* Decoder, const unsigned char* Data, size_t Size,
                    QJpegFrame* Frame);
/* Starts decompression at 1/ScaleDenom; Frame gets the scaled output size. */
int QJpegStart(QJpegDecoder* Decoder, int ScaleDenom, QJpegFrame* Frame);
/* Writes every output row, Stride bytes apart, and reads the rest of the file. */
int QJpegReadRows(QJpegDecoder* Decoder, unsigned char* Pixels, size_t Stride);

/* Compresses blue, green, red, x pixels (packed rows). On success *Out is a malloc'd
   buffer of *OutSize bytes for the caller to free; on failure Message (JMSG_LENGTH_MAX
   bytes, 200 is enough) says why. */
int QJpegEncode(const unsigned char* Pixels, int Width, int Height, int Quality,
                unsigned char** Out, unsigned long* OutSize, char* Message, size_t MessageSize);

#ifdef __cplusplus
}
#endif
