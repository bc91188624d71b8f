/* ws_textedit.cpp — the window system's in-place text editor: one edit
 * per window over an object of the library, its string typed through
 * posted events. */
#include <cstring>
#include <map>
#include <string>

#include "ut.h"
#include "wm.h"
#include "ws.h"

namespace {

// Holds the state of one open edit. g_edits has at most one per window, and an entry exists
// exactly as long as its edit is open. Position and alignment come from the info callback through
// refresh, the text from there or from posted keys, and end_edit hands the result to the finish
// callback.
struct TextEdit {
    void *object = nullptr;
    std::string text;
    Rect bounds{};
    int horizontal = 0, vertical = 0;
};

std::map<WindowPtr, TextEdit> g_edits;
WSTextEditInfoFcn g_info = nullptr;
WSTextEditFinishFcn g_finish = nullptr;

/* Reads the object's information into the edit (its string when asked). */
void refresh(WindowPtr w, TextEdit &e, bool takeString) {
    if (!g_info) return;
    WSTextEditInfo info{};
    info.window = w;
    g_info(e.object, &info);
    // Copied now, because the callback's string is freed a few lines below, as are its font and
    // colors.
    if (takeString) e.text = info.string ? info.string : "";
    e.bounds = info.bounds;
    e.horizontal = info.horizontal;
    e.vertical = info.vertical;
    utFree(info.string);
    destroy_font(info.font);
    destroy_ColorPtr(info.color);
    destroy_ColorPtr(info.background);
}

void end_edit(WindowPtr w, bool commit) {
    auto it = g_edits.find(w);
    if (it == g_edits.end()) return;
    // The copy keeps the text alive for the callback once the map entry is gone.
    TextEdit e = it->second;
    g_edits.erase(it); /* first: the finish callback may start another edit */
    // A null string tells the library that the edit was cancelled; an empty one is a committed
    // empty text.
    if (g_finish) g_finish(e.object, commit ? e.text.c_str() : nullptr);
}

struct PostedKeys {
    WindowPtr window;
    std::string keys;
    int end; /* 0 keys, 1 commit, 2 cancel */
};

void run_posted(void *data) {
    auto *p = static_cast<PostedKeys *>(data);
    // The edit may have ended since the event was posted; its keys are then dropped.
    auto it = g_edits.find(p->window);
    if (it != g_edits.end()) {
        if (p->end) {
            end_edit(p->window, p->end == 1);
        } else {
            for (char c : p->keys) {
                // A backspace removes one char and does nothing on empty text: "ab\bc" typed into
                // an empty edit leaves "ac".
                if (c == '\b') {
                    if (!it->second.text.empty()) it->second.text.pop_back();
                } else {
                    it->second.text += c;
                }
            }
        }
    }
    delete p;
}

}  // namespace

void ws_SetTextEditCallbacks(WSTextEditInfoFcn info, WSTextEditFinishFcn finish) {
    g_info = info;
    g_finish = finish;
}

void ws_StartTextEdit(WindowPtr w, void *object, const void *, const void *) {
    if (!w || !object) return;
    // An edit already open in the window is committed first, even one over the same object. A null
    // object returns above and leaves it open.
    end_edit(w, true);
    TextEdit &e = g_edits[w];
    e.object = object;
    refresh(w, e, true);
}

void ws_FinishTextEdit(WindowPtr w) { end_edit(w, true); }

void ws_UpdateTextEditProperties(WindowPtr w, int stringChanged) {
    auto it = g_edits.find(w);
    if (it != g_edits.end()) refresh(w, it->second, stringChanged != 0);
}

void *wm_GetCurrentEdit(WindowPtr w) {
    auto it = g_edits.find(w);
    return it == g_edits.end() ? nullptr : it->second.object;
}

// The string points into the edit itself, so it is good only until the text changes or the edit
// ends.
bool ws_GetTextEdit(WindowPtr w, const char **string, Rect *bounds) {
    auto it = g_edits.find(w);
    if (it == g_edits.end()) return false;
    if (string) *string = it->second.text.c_str();
    if (bounds) *bounds = it->second.bounds;
    return true;
}

void ws_PostTextEditKeys(WindowPtr w, const char *keys) {
    // The keys are copied into the record, so the caller's buffer need not outlive the call;
    // run_posted deletes the record.
    ws_PostEvent(run_posted, new PostedKeys{w, keys ? keys : "", 0});
}

void ws_PostTextEditEnd(WindowPtr w, bool commit) { ws_PostEvent(run_posted, new PostedKeys{w, "", commit ? 1 : 2}); }
