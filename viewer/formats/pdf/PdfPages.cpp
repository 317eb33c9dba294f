// Pages rendered and highlights added through poppler-glib, which draws with cairo (whose
// PNG writer gives the picture's bytes) and writes annotations back into a copy.
#include "PdfPages.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A hostile page can say it is 200 inches wide; its picture is made no larger than this on
// either side, whatever the page's size.
constexpr double kMostPixels = 4000;

struct Unref {
    void operator()(void* object) const { g_object_unref(object); }
};
using Document = std::unique_ptr<PopplerDocument, Unref>;
using Page = std::unique_ptr<PopplerPage, Unref>;

Document Open(const std::string& path, std::string& error) {
    gchar* absolute = g_canonicalize_filename(path.c_str(), nullptr);
    gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr);
    g_free(absolute);
    GError* failure = nullptr;
    PopplerDocument* document =
        uri ? poppler_document_new_from_file(uri, nullptr, &failure) : nullptr;
    g_free(uri);
    if (!document) {
        error = "cannot read the PDF " + path + " again" +
                (failure ? std::string(": ") + failure->message : std::string());
    }
    if (failure) {
        g_error_free(failure);
    }
    return Document(document);
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool Render(PopplerPage* page, double pixelsPerPoint, PdfPagePicture& picture) {
    poppler_page_get_size(page, &picture.width, &picture.height);
    if (!(picture.width > 0) || !(picture.height > 0)) {
        return false;
    }
    double scale =
        std::min({pixelsPerPoint, kMostPixels / picture.width, kMostPixels / picture.height});
    int width = std::max(1, int(std::ceil(picture.width * scale)));
    int height = std::max(1, int(std::ceil(picture.height * scale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_paint(cairo);
    cairo_scale(cairo, scale, scale);
    poppler_page_render(page, cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    picture.png.clear();
    bool made = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                cairo_surface_write_to_png_stream(surface, AppendBytes, &picture.png) ==
                    CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return made;
}

} // namespace

// poppler-glib 22.12 keeps one reference too many to each annotation it makes, which the
// document never lets go of: a few hundred bytes a hit, once, in a process that ends when the
// copy is written. The leak checker of a sanitized build is told to pass over its allocations.
// It says nothing of them either: hitview's standard error is its users'.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpoppler-glib.so\n";
}
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

bool RenderPdfPages(const std::string& path, double pixelsPerPoint, const PdfPageVisitor& visit,
                    std::string& error) {
    Document document = Open(path, error);
    if (!document) {
        return false;
    }
    int pages = poppler_document_get_n_pages(document.get());
    for (int index = 0; index < pages; ++index) {
        Page page(poppler_document_get_page(document.get(), index));
        PdfPagePicture picture;
        picture.page = index + 1;
        if (!page || !Render(page.get(), pixelsPerPoint, picture)) {
            error = "cannot render page " + std::to_string(index + 1) + " of the PDF " + path;
            return false;
        }
        if (!visit(picture)) {
            return false;
        }
    }
    return true;
}

bool WritePdfHighlights(const std::string& path, const std::vector<PdfHighlight>& highlights,
                        std::FILE* target, std::string& error) {
    Document document = Open(path, error);
    if (!document) {
        return false;
    }
    int pages = poppler_document_get_n_pages(document.get());
    PopplerColor yellow{65535, 62000, 0};
    for (const PdfHighlight& highlight : highlights) {
        if (highlight.page < 1 || highlight.page > pages || highlight.boxes.empty()) {
            error = "the PDF " + path + " changed while it was shown";
            return false;
        }
        Page page(poppler_document_get_page(document.get(), highlight.page - 1));
        if (!page) {
            error = "cannot read page " + std::to_string(highlight.page) + " of the PDF " + path;
            return false;
        }
        double width = 0;
        double height = 0;
        poppler_page_get_size(page.get(), &width, &height);
        // Annotations stand in the page's own space, whose y grows upward from its bottom.
        GArray* quads = g_array_sized_new(FALSE, FALSE, sizeof(PopplerQuadrilateral),
                                          guint(highlight.boxes.size()));
        PopplerRectangle around{highlight.boxes[0][0], height - highlight.boxes[0][3],
                                highlight.boxes[0][2], height - highlight.boxes[0][1]};
        for (const std::array<float, 4>& box : highlight.boxes) {
            double top = height - box[1];
            double bottom = height - box[3];
            PopplerQuadrilateral quad{
                {box[0], top}, {box[2], top}, {box[0], bottom}, {box[2], bottom}};
            g_array_append_val(quads, quad);
            around.x1 = std::min(around.x1, double(box[0]));
            around.x2 = std::max(around.x2, double(box[2]));
            around.y1 = std::min(around.y1, bottom);
            around.y2 = std::max(around.y2, top);
        }
        PopplerAnnot* annot =
            poppler_annot_text_markup_new_highlight(document.get(), &around, quads);
        g_array_unref(quads);
        poppler_annot_set_color(annot, &yellow);
        poppler_page_add_annot(page.get(), annot);
        g_object_unref(annot);
    }
    // Poppler never closes the stream it makes of a descriptor it is given, so the copy's
    // last block would reach it only at exit, and it says nothing of a write that failed.
    // The copy is saved by name into a scratch file that has none (Poppler closes what it
    // opens itself), then written to target, whose writes are checked.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> scratch(std::tmpfile(), std::fclose);
    std::string uri =
        scratch ? "file:///proc/self/fd/" + std::to_string(fileno(scratch.get())) : "";
    GError* failure = nullptr;
    bool saved = scratch && poppler_document_save(document.get(), uri.c_str(), &failure);
    if (!saved) {
        error = "cannot make the highlighted copy of " + path +
                (failure ? std::string(": ") + failure->message : std::string());
    }
    if (failure) {
        g_error_free(failure);
    }
    if (!saved) {
        return false;
    }
    std::rewind(scratch.get());
    char block[1 << 16];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, scratch.get())) > 0) {
        if (std::fwrite(block, 1, got, target) != got) {
            return false;
        }
    }
    if (std::ferror(scratch.get())) {
        error = "cannot read back the highlighted copy of " + path;
        return false;
    }
    return std::fflush(target) == 0;
}
