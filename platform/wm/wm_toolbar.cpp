/* wm_toolbar.cpp — native toolbars and their buttons, kept as records:
 * what each shows, in the order it was made, for tests to read; clicks
 * arrive as posted events. */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "vx.h"
#include "wm.h"
#include "ws.h"

// Keeps toolbars and buttons as heap objects whose setters only record state, which wm_GetToolbars
// then copies out. A new object is entered in the global lists, and destroy must take it out of
// them before it deletes itself. A click travels by id: wm_PostToolClick posts it, run_click looks
// the button up when the event arrives, and Button::click changes the state and calls the client.
// Colour data has its own live count, raised on creation and lowered on destruction.
struct WSColorData {
    int rows;
    int columns;
    std::vector<double> pixels; /* rows x columns x 3, column by column */
};

namespace {

class Toolbar;

// With several base classes, one button has a different address for each interface, so pointers
// must be converted and not reinterpreted.
class Button final : public WMPushButton, public WMToggleButton, public WMToolClick {
public:
    Button(Toolbar *owner, bool toggle, int id) : owner_(owner), id_(id) { info_.toggle = toggle; }

    /* both interfaces */
    void destroy() override;
    void setVisible(uint8_t on) override { info_.visible = on != 0; }
    void setEnabled(uint8_t on) override { info_.enabled = on != 0; }
    uint8_t getState() override { return info_.state; }
    void setState(uint8_t on) override { info_.state = on != 0; }
    void setTooltip(const char *text) override { tooltip_ = text ? text : ""; }
    void setSeparator(uint8_t on) override { info_.separator = on != 0; }
    // The pixels are copied, so the caller keeps ownership of image and may destroy it afterwards.
    // Null removes the image, and imageSets counts that call too.
    void setImage(WSColorData *image) override {
        ++info_.imageSets;
        if (image) {
            rows_ = image->rows;
            columns_ = image->columns;
            image_ = image->pixels;
        } else {
            rows_ = columns_ = 0;
            image_.clear();
        }
    }
    WMToolClick *clickInterface() override { return this; }
    void setClickFunction(WMToolClickFcn f) override { click_ = f; }
    void setClientData(void *data) override { clientData_ = data; }

    int id() const { return id_; }
    Toolbar *owner() const { return owner_; }
    void click();
    // The tooltip and image pointers refer to this button's own storage, so they last only until
    // either is set again or the button is destroyed.
    WMToolButtonInfo info() const {
        WMToolButtonInfo i = info_;
        i.tooltip = tooltip_.c_str();
        i.imageRows = rows_;
        i.imageColumns = columns_;
        i.image = image_.empty() ? nullptr : image_.data();
        return i;
    }

private:
    Toolbar *owner_;
    int id_;
    // The values go by position and must follow the field order of WMToolButtonInfo. The tooltip,
    // image size and image are filled in by info().
    WMToolButtonInfo info_{false, true, true, false, false, "", 0, 0, nullptr, 0};
    std::string tooltip_;
    int rows_ = 0, columns_ = 0;
    std::vector<double> image_;
    WMToolClickFcn click_ = nullptr;
    void *clientData_ = nullptr;
};

class Toolbar final : public WMToolbar {
public:
    explicit Toolbar(WindowPtr w) : window_(w) {}
    void destroy() override;
    void setVisible(uint8_t on) override { visible_ = on != 0; }
    WMPushButton *addPushButton() override { return add(false); }
    WMToggleButton *addToggleButton() override { return add(true); }

    WindowPtr window() const { return window_; }
    bool visible() const { return visible_; }
    void update() { ++updates_; }
    // The button must be in the list, since erasing at the end iterator is undefined.
    void forget(Button *b) { buttons_.erase(std::find(buttons_.begin(), buttons_.end(), b)); }
    WMToolbarInfo info() const {
        WMToolbarInfo i{visible_, updates_, {}};
        for (const Button *b : buttons_) i.buttons.push_back(b->info());
        return i;
    }

private:
    Button *add(bool toggle);

    WindowPtr window_;
    bool visible_ = true;
    int updates_ = 0;
    // Creation order, which info() keeps. The toolbar destroys those still listed when it goes.
    std::vector<Button *> buttons_;
};

std::vector<Toolbar *> g_toolbars;
std::map<int, Button *> g_buttons; /* live buttons by id */
// It only counts up, so an event still waiting for a destroyed button cannot reach a newer one.
int g_nextButtonId = 1;
// How many of the next wm_CreateToolbar calls are to return null.
int g_failures = 0;
int g_colorData = 0;

Button *Toolbar::add(bool toggle) {
    auto *b = new Button(this, toggle, g_nextButtonId++);
    buttons_.push_back(b);
    g_buttons[b->id()] = b;
    return b;
}

// The loop runs over a copy because each button's destroy calls forget, which erases from buttons_
// and would upset an iteration over it.
void Toolbar::destroy() {
    /* buttons left behind go with their toolbar */
    for (Button *b : std::vector<Button *>(buttons_)) b->destroy();
    g_toolbars.erase(std::find(g_toolbars.begin(), g_toolbars.end(), this));
    delete this;
}

// Both removals read members, so the delete must come last.
void Button::destroy() {
    owner_->forget(this);
    g_buttons.erase(id_);
    delete this;
}

void Button::click() {
    if (!info_.enabled || !info_.visible || !owner_->visible()) return;
    // The state flips before the callback, so the client reads the new one.
    if (info_.toggle) info_.state = !info_.state;
    // Nothing touches the button after this call, so the callback may destroy it.
    if (click_) click_(clientData_);
}

// data carries an id and not a pointer, so a button destroyed between posting and delivery is
// simply not found.
void run_click(void *data) {
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(data));
    auto it = g_buttons.find(id);
    if (it != g_buttons.end()) it->second->click();
}

}  // namespace

WMToolbar *wm_CreateToolbar(WindowPtr w) {
    // Tested before the failure count, so a null window does not use up a planned failure.
    if (!w) return nullptr;
    if (g_failures > 0) {
        --g_failures;
        return nullptr;
    }
    auto *t = new Toolbar(w);
    g_toolbars.push_back(t);
    return t;
}

void UIW_UpdateToolbar(WMToolbar *toolbar) {
    // The cast relies on the toolbar having come from wm_CreateToolbar.
    if (toolbar) static_cast<Toolbar *>(toolbar)->update();
}

// Accepts a non-empty rows x columns x 3 array of uint8 or double and returns null for anything
// else. trueColor, if given, tells the two outcomes apart as 1 and 0. The caller releases the
// result with wm_DestroyWSCData.
WSColorData *wm_CreateWSCData(WindowPtr, ColortablePtr, const vxArray *cdata, uint8_t *trueColor) {
    if (trueColor) *trueColor = 0;
    // The number of dimensions is checked first because the third one is read right after.
    if (!cdata || vxGetNumberOfDimensions(cdata) != 3 || vxGetDimensions(cdata)[2] != 3 || vxIsEmpty(cdata))
        return nullptr;
    const bool bytes = vxGetClassID(cdata) == vxUINT8_CLASS;
    if (!bytes && !vxIsDouble(cdata)) return nullptr;
    auto *d = new WSColorData{static_cast<int>(vxGetDimensions(cdata)[0]), static_cast<int>(vxGetDimensions(cdata)[1]),
                              {}};
    const size_t n = vxGetNumberOfElements(cdata);
    d->pixels.resize(n);
    if (bytes) {
        const auto *p = static_cast<const uint8_t *>(vxGetData(cdata));
        // Bytes are scaled to 0 to 1, so 51 becomes 0.2; doubles are copied below without scaling
        // or clamping.
        for (size_t i = 0; i < n; ++i) d->pixels[i] = p[i] / 255.0;
    } else {
        const double *p = vxGetPr(cdata);
        std::copy(p, p + n, d->pixels.begin());
    }
    ++g_colorData;
    if (trueColor) *trueColor = 1;
    return d;
}

void wm_DestroyWSCData(WindowPtr, WSColorData *data) {
    // Returning here keeps a null from lowering the live count.
    if (!data) return;
    --g_colorData;
    delete data;
}

// The records are copies, but their tooltip and image pointers still belong to the live buttons.
std::vector<WMToolbarInfo> wm_GetToolbars(WindowPtr w) {
    std::vector<WMToolbarInfo> out;
    for (const Toolbar *t : g_toolbars)
        if (t->window() == w) out.push_back(t->info());
    return out;
}

int wm_LiveToolbarCount() { return static_cast<int>(g_toolbars.size()); }
int wm_LiveToolButtonCount() { return static_cast<int>(g_buttons.size()); }
int wm_LiveWSCDataCount() { return g_colorData; }
void wm_SetToolbarFailures(int n) { g_failures = std::max(0, n); }

void wm_PostToolClick(WMToolClick *button) {
    if (!button) return;
    // The search only compares addresses and never reads through button, so a pointer to a button
    // no longer live posts nothing unless a live one has that address.
    for (const auto &[id, b] : g_buttons)
        if (static_cast<WMToolClick *>(b) == button) {
            ws_PostEvent(run_click, reinterpret_cast<void *>(static_cast<intptr_t>(id)));
            return;
        }
}
