/* libjpeg behind plain C functions. Each public function sets its own jump target before
   it calls the library, and every object a jump could leave behind lives in a heap
   context whose address was fixed before the setjmp, so nothing is indeterminate after
   the jump and the caller always frees through the same path. */

#include "platform/graphics/codecs/JpegBoundary.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* jpeglib.h first: jerror.h lists its messages by the version that jpeglib.h sets. */
#include <jpeglib.h>

#include <jerror.h>

/* A real progressive file has about ten scans; a hostile one can have thousands, each of
   them a pass over the whole picture. */
enum { MaxScans = 1000 };

struct QJpegError {
  struct jpeg_error_mgr Manager;
  jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

struct QJpegDecoder {
  struct jpeg_decompress_struct Info;
  struct QJpegError Error;
  struct jpeg_progress_mgr Progress;
  int Created;
  int PixelBytes;
};

typedef struct QJpegEncoder {
  struct jpeg_compress_struct Info;
  struct QJpegError Error;
} QJpegEncoder;

_Noreturn static void JumpOut(j_common_ptr Info) {
  struct QJpegError* Error = (struct QJpegError*)Info->err;
  (*Info->err->format_message)(Info, Error->Message);
  longjmp(Error->Jump, 1);
}

/* libjpeg carries on after these, filling what it could not read with grey: a picture we
   would show as if it were whole. The other warnings (stray bytes between markers, an
   unknown JFIF revision, a doubtful progression or ICC marker) leave the pixels intact. */
static void EmitMessage(j_common_ptr Info, int Level) {
  if (Level >= 0) return;
  switch (Info->err->msg_code) {
  case JWRN_JPEG_EOF:
  case JWRN_HIT_MARKER:
  case JWRN_HUFF_BAD_CODE:
  case JWRN_ARITH_BAD_CODE:
  case JWRN_MUST_RESYNC:
  case JWRN_NOT_SEQUENTIAL:
    JumpOut(Info);
  default:
    Info->err->num_warnings++;
  }
}

static void OutputNothing(j_common_ptr Info) {
  (void)Info;
}

static void LimitScans(j_common_ptr Info) {
  j_decompress_ptr D = (j_decompress_ptr)Info;
  if (D->input_scan_number > MaxScans) {
    struct QJpegError* Error = (struct QJpegError*)Info->err;
    snprintf(Error->Message, sizeof Error->Message, "more than %d scans", MaxScans);
    longjmp(Error->Jump, 1);
  }
}

static void InitError(struct QJpegError* Error) {
  jpeg_std_error(&Error->Manager);
  Error->Manager.error_exit = JumpOut;
  Error->Manager.emit_message = EmitMessage;
  Error->Manager.output_message = OutputNothing;
  Error->Message[0] = 0;
}

static int CreateDecompress(QJpegDecoder* D) {
  if (setjmp(D->Error.Jump)) return -1;
  jpeg_create_decompress(&D->Info);
  D->Created = 1;
  return 0;
}

QJpegDecoder* QJpegDecoderNew(void) {
  QJpegDecoder* D = calloc(1, sizeof *D);
  if (D == NULL) return NULL;
  InitError(&D->Error);
  D->Info.err = &D->Error.Manager;
  if (CreateDecompress(D) != 0) {
    jpeg_destroy_decompress(&D->Info);
    free(D);
    return NULL;
  }
  D->Progress.progress_monitor = LimitScans;
  D->Info.progress = &D->Progress;
  return D;
}

void QJpegDecoderFree(QJpegDecoder* D) {
  if (D == NULL) return;
  if (D->Created) jpeg_destroy_decompress(&D->Info);
  free(D);
}

const char* QJpegDecoderMessage(const QJpegDecoder* D) {
  return D->Error.Message;
}

int QJpegReadHeader(QJpegDecoder* D, const unsigned char* Data, size_t Size, QJpegFrame* Frame) {
  if (setjmp(D->Error.Jump)) return -1;
  jpeg_mem_src(&D->Info, Data, (unsigned long)Size);
  jpeg_read_header(&D->Info, TRUE);
  Frame->Width = (int)D->Info.image_width;
  Frame->Height = (int)D->Info.image_height;
  Frame->Components = D->Info.num_components;
  Frame->Cmyk = D->Info.jpeg_color_space == JCS_CMYK || D->Info.jpeg_color_space == JCS_YCCK;
  return 0;
}

int QJpegStart(QJpegDecoder* D, int ScaleDenom, int PixelBytes, QJpegFrame* Frame) {
  if (setjmp(D->Error.Jump)) return -1;
  D->Info.scale_num = 1;
  D->Info.scale_denom = (unsigned)ScaleDenom;
  D->PixelBytes = PixelBytes;
  /* libjpeg turns grey and colour straight into our byte order; CMYK it only hands over. */
  if (D->Info.jpeg_color_space == JCS_CMYK || D->Info.jpeg_color_space == JCS_YCCK)
    D->Info.out_color_space = JCS_CMYK;
  else
    D->Info.out_color_space = PixelBytes == 3 ? JCS_EXT_BGR : JCS_EXT_BGRA;
  jpeg_start_decompress(&D->Info);
  Frame->Width = (int)D->Info.output_width;
  Frame->Height = (int)D->Info.output_height;
  Frame->Components = D->Info.output_components;
  Frame->Cmyk = D->Info.out_color_space == JCS_CMYK;
  return 0;
}

static unsigned char Ink(unsigned A, unsigned B) {
  return (unsigned char)((A * B + 127) / 255);
}

/* CMYK to blue, green, red by the usual naive model R = (1 - C)(1 - K). Files with an
   Adobe marker store the inks inverted, which are then the (1 - x) terms as stored. */
static void CmykRow(const unsigned char* From, unsigned char* To, JDIMENSION Width, int PixelBytes,
                    int Inverted) {
  for (JDIMENSION X = 0; X < Width; ++X, From += 4, To += PixelBytes) {
    unsigned C = From[0], M = From[1], Y = From[2], K = From[3];
    if (!Inverted) C = 255 - C, M = 255 - M, Y = 255 - Y, K = 255 - K;
    To[0] = Ink(Y, K);
    To[1] = Ink(M, K);
    To[2] = Ink(C, K);
    if (PixelBytes == 4) To[3] = 255;
  }
}

/* Rows asked for in one call: the library then writes a whole row group (up to 16 rows
   of a 4:2:0 picture) without coming back for each row. */
enum { RowsPerCall = 16 };

/* Apart from QJpegReadRows so that none of its locals lives across the setjmp. */
static int ReadRows(QJpegDecoder* D, unsigned char* Top, ptrdiff_t Stride) {
  const int Cmyk = D->Info.out_color_space == JCS_CMYK;
  /* The library's own pool: freed with the decoder, also after a jump. */
  JSAMPARRAY Inks = NULL;
  if (Cmyk)
    Inks = (*D->Info.mem->alloc_sarray)((j_common_ptr)&D->Info, JPOOL_IMAGE,
                                        D->Info.output_width * 4, RowsPerCall);
  while (D->Info.output_scanline < D->Info.output_height) {
    const JDIMENSION First = D->Info.output_scanline;
    JDIMENSION Want = D->Info.output_height - First;
    if (Want > RowsPerCall) Want = RowsPerCall;
    JSAMPROW Rows[RowsPerCall];
    for (JDIMENSION i = 0; i < Want; ++i)
      Rows[i] = Cmyk ? Inks[i] : Top + (ptrdiff_t)(First + i) * Stride;
    const JDIMENSION Got = jpeg_read_scanlines(&D->Info, Rows, Want);
    if (Got == 0) {
      snprintf(D->Error.Message, sizeof D->Error.Message, "the decoder stopped early");
      return -1;
    }
    if (Cmyk)
      for (JDIMENSION i = 0; i < Got; ++i)
        CmykRow(Inks[i], Top + (ptrdiff_t)(First + i) * Stride, D->Info.output_width, D->PixelBytes,
                D->Info.saw_Adobe_marker);
  }
  jpeg_finish_decompress(&D->Info);
  return 0;
}

int QJpegReadRows(QJpegDecoder* D, unsigned char* Top, ptrdiff_t Stride) {
  if (setjmp(D->Error.Jump)) return -1;
  return ReadRows(D, Top, Stride);
}

int QJpegEncode(const unsigned char* Pixels, int Width, int Height, int Quality,
                unsigned char** Out, unsigned long* OutSize, char* Message, size_t MessageSize) {
  QJpegEncoder* E = calloc(1, sizeof *E);
  *Out = NULL;
  *OutSize = 0;
  if (E == NULL) {
    snprintf(Message, MessageSize, "out of memory");
    return -1;
  }
  InitError(&E->Error);
  E->Info.err = &E->Error.Manager;
  if (setjmp(E->Error.Jump)) {
    snprintf(Message, MessageSize, "%s", E->Error.Message);
    jpeg_destroy_compress(&E->Info);
    free(E);
    /* The memory destination leaves its buffer to us, even after a failure. */
    free(*Out);
    *Out = NULL;
    *OutSize = 0;
    return -1;
  }
  jpeg_create_compress(&E->Info);
  jpeg_mem_dest(&E->Info, Out, OutSize);
  E->Info.image_width = (JDIMENSION)Width;
  E->Info.image_height = (JDIMENSION)Height;
  E->Info.input_components = 4;
  E->Info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&E->Info);
  jpeg_set_quality(&E->Info, Quality, TRUE);
  jpeg_start_compress(&E->Info, TRUE);
  while (E->Info.next_scanline < E->Info.image_height) {
    JSAMPROW Row = (JSAMPROW)(Pixels + (size_t)E->Info.next_scanline * (size_t)Width * 4);
    jpeg_write_scanlines(&E->Info, &Row, 1);
  }
  jpeg_finish_compress(&E->Info);
  jpeg_destroy_compress(&E->Info);
  free(E);
  return 0;
}
