/* libpng behind plain C functions. libpng calls the error callback, which must not
   return; ours records the text and longjmps to the setjmp of the public function that
   made the call. The contexts live on the heap and their addresses are fixed before each
   setjmp, so everything a jump leaves behind is still known and freed on one path. */

#include "platform/graphics/codecs/PngBoundary.h"

#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct QPngMessage {
  char Text[200];
  char Warning[120];
};

struct QPngDecoder {
  struct QPngMessage Message; /* first: the error callback's pointer is to this */
  png_structp Png;
  png_infop Info;
  const unsigned char* Data;
  size_t Size;
  size_t Pos;
};

typedef struct QPngWriter {
  struct QPngMessage Message;
  png_structp Png;
  png_infop Info;
  unsigned char* Buffer;
  size_t Size;
  size_t Capacity;
} QPngWriter;

/* libpng often gives the detail in a warning just before a terse error ("Image width is
   zero in IHDR", then "Invalid IHDR data"), so the last warning goes with the error. */
static void OnError(png_structp Png, png_const_charp Text) {
  struct QPngMessage* M = (struct QPngMessage*)png_get_error_ptr(Png);
  if (M->Warning[0] != 0)
    snprintf(M->Text, sizeof M->Text, "%s (%s)", Text, M->Warning);
  else
    snprintf(M->Text, sizeof M->Text, "%s", Text);
  png_longjmp(Png, 1);
}

/* Otherwise warnings are things libpng has already mended or skipped (a bad ancillary
   chunk, an unknown profile); they change no pixel we return, and nothing is printed. */
static void OnWarning(png_structp Png, png_const_charp Text) {
  struct QPngMessage* M = (struct QPngMessage*)png_get_error_ptr(Png);
  snprintf(M->Warning, sizeof M->Warning, "%s", Text);
}

static void ReadData(png_structp Png, png_bytep Out, size_t Count) {
  QPngDecoder* D = (QPngDecoder*)png_get_io_ptr(Png);
  if (Count > D->Size - D->Pos) png_error(Png, "truncated data");
  memcpy(Out, D->Data + D->Pos, Count);
  D->Pos += Count;
}

QPngDecoder* QPngDecoderNew(const unsigned char* Data, size_t Size) {
  QPngDecoder* D = calloc(1, sizeof *D);
  if (D == NULL) return NULL;
  D->Data = Data;
  D->Size = Data == NULL ? 0 : Size;
  D->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &D->Message, OnError, OnWarning);
  if (D->Png != NULL) D->Info = png_create_info_struct(D->Png);
  if (D->Info == NULL) {
    png_destroy_read_struct(&D->Png, NULL, NULL);
    free(D);
    return NULL;
  }
  png_set_read_fn(D->Png, D, ReadData);
  /* libpng believes a chunk's length word and allocates that much before reading a byte
     of it: a 126-byte file whose sPLT chunk said 1.9 GB got 1.9 GB. Its chunk limit is
     only a warning while reading, so the chunks that hold their data whole (text,
     profiles, suggested palettes and every other ancillary one) are skipped instead,
     which reads them in small pieces; none changes a pixel we return. tRNS is kept, and
     the critical chunks always are; image data is read in pieces, sized from IHDR. */
  png_set_user_limits(D->Png, QPngMaxSide, QPngMaxSide);
  png_set_chunk_malloc_max(D->Png, QPngMaxChunkBytes);
  png_set_chunk_cache_max(D->Png, QPngMaxAncillaryChunks);
  png_set_keep_unknown_chunks(D->Png, PNG_HANDLE_CHUNK_NEVER, NULL, -1);
  png_set_keep_unknown_chunks(D->Png, PNG_HANDLE_CHUNK_AS_DEFAULT, (png_const_bytep) "tRNS", 1);
  return D;
}

void QPngDecoderFree(QPngDecoder* D) {
  if (D == NULL) return;
  png_destroy_read_struct(&D->Png, &D->Info, NULL);
  free(D);
}

const char* QPngDecoderMessage(const QPngDecoder* D) {
  return D->Message.Text;
}

int QPngReadHeader(QPngDecoder* D, QPngFrame* Frame) {
  png_uint_32 Width, Height;
  int Depth, ColorType, Transparent;
  if (setjmp(png_jmpbuf(D->Png))) return -1;
  png_read_info(D->Png, D->Info);
  png_get_IHDR(D->Png, D->Info, &Width, &Height, &Depth, &ColorType, NULL, NULL, NULL);
  Transparent = png_get_valid(D->Png, D->Info, PNG_INFO_tRNS) != 0;

  if (ColorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(D->Png);
  if (ColorType == PNG_COLOR_TYPE_GRAY && Depth < 8) png_set_expand_gray_1_2_4_to_8(D->Png);
  if (Transparent) png_set_tRNS_to_alpha(D->Png);
  /* Rounds v * 255 / 65535 rather than dropping the low byte. */
  if (Depth == 16) png_set_scale_16(D->Png);
  if ((ColorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(D->Png);
  png_set_bgr(D->Png);
  Frame->HasAlpha = (ColorType & PNG_COLOR_MASK_ALPHA) != 0 || Transparent;
  if (!Frame->HasAlpha) png_set_filler(D->Png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(D->Png);
  png_read_update_info(D->Png, D->Info);

  Frame->Width = Width;
  Frame->Height = Height;
  Frame->RowBytes = png_get_rowbytes(D->Png, D->Info);
  return 0;
}

int QPngReadImage(QPngDecoder* D, unsigned char** Rows) {
  if (setjmp(png_jmpbuf(D->Png))) return -1;
  png_read_image(D->Png, Rows);
  png_read_end(D->Png, NULL);
  return 0;
}

static void WriteData(png_structp Png, png_bytep Data, size_t Count) {
  QPngWriter* W = (QPngWriter*)png_get_io_ptr(Png);
  if (Count > W->Capacity - W->Size) {
    size_t Capacity = W->Capacity < 4096 ? 4096 : W->Capacity;
    unsigned char* Grown;
    while (Capacity - W->Size < Count) {
      if (Capacity > (size_t)-1 / 2) png_error(Png, "out of memory");
      Capacity *= 2;
    }
    Grown = realloc(W->Buffer, Capacity);
    if (Grown == NULL) png_error(Png, "out of memory");
    W->Buffer = Grown;
    W->Capacity = Capacity;
  }
  memcpy(W->Buffer + W->Size, Data, Count);
  W->Size += Count;
}

static void FlushNothing(png_structp Png) {
  (void)Png;
}

int QPngEncode(const unsigned char* Pixels, unsigned Width, unsigned Height, int HasAlpha,
               unsigned char** Out, size_t* OutSize, char* Message, size_t MessageSize) {
  unsigned Row;
  QPngWriter* W = calloc(1, sizeof *W);
  *Out = NULL;
  *OutSize = 0;
  if (W != NULL)
    W->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &W->Message, OnError, OnWarning);
  if (W != NULL && W->Png != NULL) W->Info = png_create_info_struct(W->Png);
  if (W == NULL || W->Info == NULL) {
    if (W != NULL) png_destroy_write_struct(&W->Png, NULL);
    free(W);
    snprintf(Message, MessageSize, "out of memory");
    return -1;
  }
  if (setjmp(png_jmpbuf(W->Png))) {
    snprintf(Message, MessageSize, "%s", W->Message.Text);
    png_destroy_write_struct(&W->Png, &W->Info);
    free(W->Buffer);
    free(W);
    return -1;
  }
  png_set_write_fn(W->Png, W, WriteData, FlushNothing);
  /* No time, text or physical size chunks: the same pixels always give the same file. */
  png_set_IHDR(W->Png, W->Info, Width, Height, 8,
               HasAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(W->Png, W->Info);
  png_set_bgr(W->Png);
  if (!HasAlpha) png_set_filler(W->Png, 0, PNG_FILLER_AFTER);
  for (Row = 0; Row < Height; ++Row) png_write_row(W->Png, Pixels + (size_t)Row * Width * 4);
  png_write_end(W->Png, NULL);
  *Out = W->Buffer;
  *OutSize = W->Size;
  png_destroy_write_struct(&W->Png, &W->Info);
  free(W);
  return 0;
}
