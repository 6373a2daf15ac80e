// PNG decoding for the window icon, through GdkPixbuf (no display needed).
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstring>

#include "app/platform.h"
#include "platform/glib_owners.h"

namespace zunda::platform {

Result<RgbaImage> decode_png_rgba(std::string_view png, int size) {
  if (size <= 0) return fail("tamaño de imagen inválido");
  // The loader draws a cut-off file as far as it goes; only a whole file is taken.
  static constexpr std::string_view kEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  if (png.size() < kEnd.size() || png.substr(png.size() - kEnd.size()) != kEnd) return fail("PNG incompleto");
  ObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return fail("no hay decodificador de PNG");
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                               png.size(), &error);
  // Closed in every case, so a failed load leaves the loader in a state it may drop.
  GError* close_error = nullptr;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &close_error : nullptr);
  if (!written) return fail(take_error_text(error, "PNG inválido"));
  if (!closed) return fail(take_error_text(close_error, "PNG incompleto"));
  GdkPixbuf* loaded = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!loaded) return fail("PNG sin imagen");

  ObjectPtr<GdkPixbuf> image(gdk_pixbuf_add_alpha(loaded, FALSE, 0, 0, 0));
  if (!image) return fail("no se pudo preparar la imagen");
  if (gdk_pixbuf_get_width(image.get()) != size || gdk_pixbuf_get_height(image.get()) != size) {
    image.reset(gdk_pixbuf_scale_simple(image.get(), size, size, GDK_INTERP_HYPER));
    if (!image) return fail("no se pudo escalar la imagen");
  }
  if (gdk_pixbuf_get_bits_per_sample(image.get()) != 8 || gdk_pixbuf_get_n_channels(image.get()) != 4)
    return fail("formato de imagen no soportado");

  RgbaImage out;
  out.width = gdk_pixbuf_get_width(image.get());
  out.height = gdk_pixbuf_get_height(image.get());
  const int stride = gdk_pixbuf_get_rowstride(image.get());
  const guchar* rows = gdk_pixbuf_read_pixels(image.get());
  const std::size_t row_bytes = static_cast<std::size_t>(out.width) * 4;
  out.pixels.resize(row_bytes * out.height);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.pixels.data() + y * row_bytes, rows + static_cast<std::size_t>(y) * stride, row_bytes);
  return out;
}

}  // namespace zunda::platform
