// Built without the shared precompiled header: GLib is included here alone.
#include "platform/spreadsheet/ole2_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <mutex>

namespace sheets::detail {

namespace {
// Drops one GObject reference when the scope ends, so every early return and continue below
// releases what it holds. It must not be copied, or the same reference would be dropped twice.
struct Unref {
    void* object = nullptr;
    ~Unref()
    {
        if (object)
            g_object_unref(object);
    }
};
}  // namespace

// Searches the direct children of the root, ignoring ASCII case. Output is cleared first and
// filled only for Ok.
Ole2Result ReadOle2Stream(const char* file, std::size_t fileSize, const std::vector<std::string>& names,
                          std::int64_t maxBytes, Bytes& out, std::string* found)
{
    // Library setup and log handlers are process-wide, so they run once even when several threads
    // read at the same time.
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // a damaged file is refused with our own message; libgsf's notes on
        // what it found wrong need not reach the terminal
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_MESSAGE),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
    out.clear();
    if (!file || fileSize == 0)
        return Ole2Result::NotCompound;

    // Destroyed in reverse order, infile before the input it reads from. FALSE leaves the buffer
    // with the caller, who must keep it alive during the call.
    Unref input, infile;
    input.object = gsf_input_memory_new(reinterpret_cast<const guint8*>(file), gsf_off_t(fileSize), FALSE);
    if (!input.object)
        return Ole2Result::NotCompound;
    GError* err = nullptr;
    infile.object = gsf_infile_msole_new(GSF_INPUT(input.object), &err);
    if (err)
        g_error_free(err);
    if (!infile.object)
        return Ole2Result::NotCompound;

    GsfInfile* root = GSF_INFILE(infile.object);
    const int count = gsf_infile_num_children(root);
    // The order of names sets the preference: with {"A", "B"}, A is taken even if B is stored
    // first.
    for (const std::string& wanted : names) {
        for (int i = 0; i < count; ++i) {
            const char* name = gsf_infile_name_by_index(root, i);
            if (!name || g_ascii_strcasecmp(name, wanted.c_str()) != 0)
                continue;
            Unref child;
            child.object = gsf_infile_child_by_index(root, i);
            if (!child.object)
                continue;
            GsfInput* stream = GSF_INPUT(child.object);
            const gsf_off_t size = gsf_input_size(stream);
            if (size < 0)
                continue;
            // Checked before the buffer is allocated. An oversized match ends the search, whereas
            // an unreadable one lets it go on.
            if (size > maxBytes)
                return Ole2Result::TooLarge;
            out.resize(size_t(size));
            // An empty stream needs no read and counts as Ok with empty output.
            if (size > 0 && !gsf_input_read(stream, size_t(size), out.data())) {
                out.clear();
                continue;
            }
            if (found)
                *found = name;
            return Ole2Result::Ok;
        }
    }
    return Ole2Result::NoStream;
}

}  // namespace sheets::detail
