#pragma once
// Handles of the drawing system. A handle is a small value naming an object in the
// process's handle table; ids are handed out from one counter and never reused, so a
// stale handle can only ever name nothing, and an object made to replace another never
// carries the old one's handle.

#include <cstddef>
#include <cstdint>

namespace Platform {

// Any drawing object: bitmap, brush, font or region. Kind-specific handles convert to it
// implicitly, and back only explicitly (as a cast would in C).
struct HGDIOBJ {
  uint32_t Id = 0;

  constexpr HGDIOBJ() = default;
  constexpr HGDIOBJ(std::nullptr_t) {}
  constexpr explicit HGDIOBJ(uint32_t id) : Id(id) {}
  constexpr explicit operator bool() const { return Id != 0; }
  friend constexpr bool operator==(HGDIOBJ, HGDIOBJ) = default;
};

template <class Tag> struct TGdiHandle {
  uint32_t Id = 0;

  constexpr TGdiHandle() = default;
  constexpr TGdiHandle(std::nullptr_t) {}
  constexpr explicit TGdiHandle(uint32_t id) : Id(id) {}
  constexpr explicit TGdiHandle(HGDIOBJ h) : Id(h.Id) {}
  constexpr operator HGDIOBJ() const { return HGDIOBJ(Id); }
  constexpr explicit operator bool() const { return Id != 0; }
  friend constexpr bool operator==(TGdiHandle, TGdiHandle) = default;
};

using HBITMAP = TGdiHandle<struct TBitmapHandleTag>;
using HBRUSH = TGdiHandle<struct TBrushHandleTag>;
using HFONT = TGdiHandle<struct TFontHandleTag>;
using HRGN = TGdiHandle<struct TRegionHandleTag>;

// A device context is not a drawing object (DeleteDC, not DeleteObject, ends it), so it
// does not convert to HGDIOBJ. Its ids come from the same counter as the objects'.
struct HDC {
  uint32_t Id = 0;

  constexpr HDC() = default;
  constexpr HDC(std::nullptr_t) {}
  constexpr explicit HDC(uint32_t id) : Id(id) {}
  constexpr explicit operator bool() const { return Id != 0; }
  friend constexpr bool operator==(HDC, HDC) = default;
};

// The colour value of the drawing calls: 0x00BBGGRR.
using COLORREF = uint32_t;
[[nodiscard]] constexpr COLORREF RGB(uint8_t R, uint8_t G, uint8_t B) {
  return uint32_t{R} | (uint32_t{G} << 8) | (uint32_t{B} << 16);
}
[[nodiscard]] constexpr uint8_t GetRValue(COLORREF C) {
  return static_cast<uint8_t>(C);
}
[[nodiscard]] constexpr uint8_t GetGValue(COLORREF C) {
  return static_cast<uint8_t>(C >> 8);
}
[[nodiscard]] constexpr uint8_t GetBValue(COLORREF C) {
  return static_cast<uint8_t>(C >> 16);
}

// Deletes a bitmap, brush, font or region. Refused (false) for an unknown or dead handle
// and for a bitmap that is selected into a device context. A brush or font that is
// selected loses its handle at once but serves its DC until the DC selects another; a
// stock object is left alone and reported as deleted.
bool DeleteObject(HGDIOBJ Object);

} // namespace Platform
