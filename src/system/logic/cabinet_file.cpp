/*
 * Packs files on disk into one cabinet and unpacks a cabinet into a folder through libgcab, giving
 * errors back as text. Write adds the entries to one MSZIP folder and streams the cabinet to its
 * target. Extract loads the cabinet, compares the declared sizes with the limit and only then
 * extracts, with nameEntry choosing the file names. Both release their GLib objects by hand on
 * each return path, and an empty string means success.
 */
#include "system/logic/cabinet_file.h"

#include <libgcab.h>

namespace cabinet {
namespace {

// Copies the message before freeing the GError, so the caller's pointer dangles afterwards and
// must not be used again. A missing error or message gives the fallback text.
std::string takeError(GError* error, const char* fallback)
{
    std::string text = error && error->message ? error->message : fallback;
    if (error)
        g_error_free(error);
    return text;
}

// Handed to nameEntry through libgcab's untyped data pointer; `out` belongs to the caller of
// Extract, and `next` numbers the files.
struct ExtractState {
    std::vector<Entry>* out;
    std::string folder;
    int next = 0;
};

gboolean nameEntry(GCabFile* file, gpointer data)
{
    // The counter is raised before use, so the first file becomes "entry1.dat". The stored name
    // goes into the list but never into a path, so separators or duplicates in it cannot affect
    // where data lands.
    auto* st = static_cast<ExtractState*>(data);
    const std::string generated = "entry" + std::to_string(++st->next) + ".dat";
    gcab_file_set_extract_name(file, generated.c_str());
    const char* name = gcab_file_get_name(file);
    st->out->push_back(Entry{name ? name : "", st->folder + "/" + generated});
    // TRUE tells libgcab to extract this file; FALSE would skip it.
    return TRUE;
}

}  // namespace

std::string Write(const std::string& path, const std::vector<Entry>& entries)
{
    GCabCabinet* cab = gcab_cabinet_new();
    GError* error = nullptr;
    GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
    bool ok = true;
    for (const Entry& e : entries) {
        GFile* src = g_file_new_for_path(e.path.c_str());
        GCabFile* file = gcab_file_new_with_file(e.name.c_str(), src);
        g_object_unref(src);
        ok = gcab_folder_add_file(folder, file, FALSE, nullptr, &error);
        g_object_unref(file);
        // Stops at the first failure, because a GError that is already set must not be passed to
        // another call.
        if (!ok)
            break;
    }
    if (ok)
        ok = gcab_cabinet_add_folder(cab, folder, &error);
    g_object_unref(folder);
    if (!ok) {
        g_object_unref(cab);
        return takeError(error, "cannot add a cabinet entry");
    }
    GFile* target = g_file_new_for_path(path.c_str());
    GFileOutputStream* stream = g_file_replace(target, nullptr, FALSE, G_FILE_CREATE_PRIVATE, nullptr, &error);
    g_object_unref(target);
    if (!stream) {
        g_object_unref(cab);
        return takeError(error, "cannot create the cabinet file");
    }
    ok = gcab_cabinet_write_simple(cab, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, &error);
    // Closing can still report a write error, so its result counts as part of the write.
    if (ok)
        ok = g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, &error);
    g_object_unref(stream);
    g_object_unref(cab);
    return ok ? std::string() : takeError(error, "cannot write the cabinet file");
}

std::string Extract(const std::string& path, const std::string& folder, std::vector<Entry>* out,
                    unsigned long long maxEntryBytes)
{
    out->clear();
    GError* error = nullptr;
    GFile* source = g_file_new_for_path(path.c_str());
    GFileInputStream* stream = g_file_read(source, nullptr, &error);
    g_object_unref(source);
    if (!stream)
        return takeError(error, "cannot open the cabinet file");
    GCabCabinet* cab = gcab_cabinet_new();
    bool ok = gcab_cabinet_load(cab, G_INPUT_STREAM(stream), nullptr, &error);
    std::string tooLarge;
    if (ok) {
        // every entry's declared size is checked before anything is extracted
        GPtrArray* folders = gcab_cabinet_get_folders(cab);
        for (guint i = 0; folders && i < folders->len && tooLarge.empty(); ++i) {
            GSList* files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
            for (GSList* f = files; f && tooLarge.empty(); f = f->next) {
                GCabFile* file = GCAB_FILE(f->data);
                // An entry of exactly maxEntryBytes is accepted.
                if (gcab_file_get_size(file) > maxEntryBytes) {
                    const char* name = gcab_file_get_name(file);
                    tooLarge = std::string(name ? name : "") + " is larger than "
                               + std::to_string(maxEntryBytes) + " bytes";
                }
            }
            // Frees the list alone; the files in it still belong to the folder.
            g_slist_free(files);
        }
    }
    if (ok && tooLarge.empty()) {
        ExtractState st{out, folder};
        GFile* dir = g_file_new_for_path(folder.c_str());
        ok = gcab_cabinet_extract_simple(cab, dir, nameEntry, &st, nullptr, &error);
        g_object_unref(dir);
    }
    g_object_unref(cab);
    g_object_unref(stream);
    // Tested first because `ok` is still true when an entry was too large.
    if (!tooLarge.empty())
        return tooLarge;
    return ok ? std::string() : takeError(error, "cannot read the cabinet file");
}

}  // namespace cabinet
