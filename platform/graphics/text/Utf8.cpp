/*
 * Turns caption bytes into code points and code points back into UTF-8. Decoding tries a strict
 * UTF-8 sequence at each non-ASCII byte and, when that fails, reads that one byte through the
 * Windows-1252 table. Encoding goes by the size of the code point, so text decoded from single
 * bytes comes back out as multi-byte UTF-8.
 */
#include "platform/graphics/text/Utf8.h"

#include <cstdint>

namespace Platform::Text {

namespace {

// 0x80..0x9F of Windows-1252; 0 where the code page leaves a byte undefined, which then
// keeps its Latin-1 meaning (a C1 control character).
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// 0x80 gives U+20AC; 0x81 has a 0 in the table and stays U+0081.
char32_t SingleByte(uint8_t B) {
  if (B >= 0x80 && B < 0xA0 && Cp1252High[B - 0x80] != 0) return Cp1252High[B - 0x80];
  return B;
}

bool IsContinuation(uint8_t B) {
  return (B & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at P (1..4), or 0 when the bytes there are not
// one: overlong forms, surrogates and values past U+10FFFF are not UTF-8.
size_t SequenceAt(std::string_view S, size_t P, char32_t& Code) {
  const auto b = [&](size_t i) { return static_cast<uint8_t>(S[P + i]); };
  const uint8_t lead = b(0);
  size_t n;
  char32_t c;
  // C0 and C1 could only start overlong forms, and F5 upwards only values past U+10FFFF, so none
  // of them counts as a lead.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    c = lead & 0x07;
  } else {
    return 0;
  }
  if (S.size() - P < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if (!IsContinuation(b(i))) return 0;
    // E2 82 AC builds up as 0x2, 0x82, 0x20AC.
    c = (c << 6) | (b(i) & 0x3F);
  }
  if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF))) return 0;
  if (c >= 0xD800 && c <= 0xDFFF) return 0;
  Code = c;
  return n;
}

} // namespace

std::u32string DecodeText(std::string_view Bytes) {
  std::u32string out;
  out.reserve(Bytes.size());
  for (size_t p = 0; p < Bytes.size();) {
    const auto lead = static_cast<uint8_t>(Bytes[p]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++p;
      continue;
    }
    char32_t c;
    if (const size_t n = SequenceAt(Bytes, p, c)) {
      out.push_back(c);
      p += n;
    } else {
      // Only the lead is used up; the bytes after it are tried afresh. E2 41 gives U+00E2 and then
      // "A", not one lost pair.
      out.push_back(SingleByte(lead));
      ++p;
    }
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view Codes) {
  std::string out;
  out.reserve(Codes.size());
  for (char32_t c : Codes) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

} // namespace Platform::Text
