/*
 * Builds the console's log window, settings window and detail window from components of one UI
 * package and connects their controls to the console. OnInit looks the controls up, and OnShown
 * brings them in line with the current options. Clicks change the console or the options; Refresh
 * then copies the counts, and the virtual list asks RenderRow for the rows it needs. The settings
 * window writes options directly, and hiding it makes the main window apply them. Controls missing
 * from the package are mostly tolerated through null checks. Drawing must happen outside the
 * console's lock, which debug builds assert.
 */
#include "Core/Console/ConsoleWindows.h"

#include <cassert>

#include "Core/Console/VornConsole.h"
#include "host/Log.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIScrollPane.h"

namespace VornConsole {

namespace {

// Colours are packed as red, green, blue, alpha from the highest byte down, so the final FF is
// full opacity.
constexpr std::uint32_t kFpsGreen = 0x00FF00FFu;
constexpr std::uint32_t kFpsRed = 0xFF0000FFu;
constexpr std::uint32_t kFpsYellow = 0xFFFF00FFu;

// Makes a window's content from a component of the console's package.
bool MakeContent(Host::UIWindowBase& window, const char* component, const char* displayName) {
    // The cast gives null both for a missing object and for one that is not a component. In that
    // case the window gets no content here, which is why the later methods test contentPane()
    // before doing anything.
    auto pane = std::dynamic_pointer_cast<Host::UIComponent>(Host::UIPackage::CreateObject(UIMain::PACKAGE_NAME, component));
    window.displayObjectName = displayName;
    window.name = displayName;
    window.setSortingOrder(UIMain::SORT_ORDER);
    if (!pane) {
        Host::Debug::LogError(std::string("[VornConsole] the package \"") + UIMain::PACKAGE_NAME + "\" has no component \"" +
                              component + "\"");
        return false;
    }
    window.setContentPane(pane);
    window.MakeFullScreen();
    return true;
}

// Gives null for a null parent, an unknown path or a child of another type, so look-ups can be
// chained. A dot in the path steps into a nested component, as in "cmd_com.send_btn".
template <class T>
T* Child(Host::UIComponent* parent, const std::string& path) {
    return parent ? dynamic_cast<T*>(parent->GetChildByPath(path)) : nullptr;
}

Host::UIController* ControllerOf(Host::UIComponent* component, const char* name) {
    return component ? component->GetController(name) : nullptr;
}

// Accepts a null controller, so callers need not test for one, and leaves a page that is already
// showing alone, which avoids repeated page changes from per-update calls.
void SetPage(Host::UIController* controller, int page) {
    if (controller && controller->selectedIndex() != page) controller->setSelectedIndex(page);
}

// Adds a listener without replacing earlier ones. Code that runs on each show must therefore guard
// the call with a flag or remove the old click listeners first, or one click would run the handler
// several times. A null object is skipped, so a handler may use its own button without a test.
void OnClick(Host::UIObject* object, std::function<void()> handler) {
    if (!object) return;
    object->AddEventListener(Host::UIEvents::Click, [handler = std::move(handler)](Host::UIEventContext&) { handler(); });
}

// The check disappears when NDEBUG is defined, so it documents the rule in release builds without
// enforcing it.
void AssertOutsideStore() { assert(!::VornConsole::VornConsole::StoreHeldByThisThread() && "the toolkit was called under the console's lock"); }

} // namespace

// The numeric value of the log kind is used directly as the page index, so the enumeration and the
// pages of the "type" controller must keep the same order.
int TypePage(int logType) { return static_cast<int>(KindOf(logType)); }

// Pages run clockwise from the top left corner, which is not the order of a plain left and right
// listing; a value outside the enumeration falls back to page 0.
int LayoutPage(MiniLayout layout) {
    switch (layout) {
    case MiniLayout::LEFT_TOP: return 0;
    case MiniLayout::RIGHT_TOP: return 1;
    case MiniLayout::RIGHT_BOTTOM: return 2;
    case MiniLayout::LEFT_BOTTOM: return 3;
    }
    return 0;
}

std::uint32_t FpsColor(float fps) {
    if (fps >= 20) return kFpsGreen;
    if (fps > 10) return kFpsRed;
    return kFpsYellow;
}

// Keeps the row's counter at four characters: 999 is shown in full and 1000 becomes "999+".
std::string CountText(int logCount) { return logCount >= 1000 ? "999+" : std::to_string(logCount); }

// UIMain -----------------------------------------------------------------------

UIMain::UIMain(::VornConsole::VornConsole& console) : m_console(console) {}

void UIMain::OnInit() {
    // The other two windows create their content from the same package without loading it, so it
    // has to be loaded before their OnInit runs.
    if (!Host::UIPackage::GetByName(PACKAGE_NAME)) Host::UIPackage::AddPackage(PACKAGE_PATH);
    if (!MakeContent(*this, "panel", "Window - VornConsole")) return;
    Host::UIComponent* pane = contentPane();
    // The full-screen window lets touches through where it shows nothing,
    // so the game stays usable under the minimised box.
    opaque = false;
    pane->opaque = false;
    // The names below are look-up keys and must match the package exactly. A mismatch gives a null
    // pointer and, for most controls, a feature that silently stays off.
    m_bgCom = Child<Host::UIComponent>(pane, "bg");
    if (!m_bgCom) m_bgCom = nullptr;
    m_list = Child<Host::UIList>(pane, "list");
    m_clearBtn = Child<Host::UIButton>(pane, "clear_btn");
    m_collapsedBtn = Child<Host::UIButton>(pane, "collapse_btn");
    m_infoBtn = Child<Host::UIButton>(pane, "info_btn");
    m_warnBtn = Child<Host::UIButton>(pane, "warn_btn");
    m_errorBtn = Child<Host::UIButton>(pane, "error_btn");
    m_settingBtn = Child<Host::UIButton>(pane, "setting_btn");
    m_hideBtn = Child<Host::UIButton>(pane, "hide_btn");
    m_menuShowBtn = Child<Host::UIButton>(pane, "menu_show_btn");
    m_menuHideBtn = Child<Host::UIButton>(pane, "menu_hide_btn");
    m_filterInput = Child<Host::UITextInput>(pane, "fliter_com.input_text");
    m_cmdInput = Child<Host::UITextInput>(pane, "cmd_com.input_text");
    m_cmdSendBtn = Child<Host::UIButton>(pane, "cmd_com.send_btn");
    m_minCom = Child<Host::UIComponent>(pane, "minimize_com");
    m_minInfoCountText = Child<Host::UITextField>(m_minCom, "info_text");
    m_minWarnCountText = Child<Host::UITextField>(m_minCom, "warn_text");
    m_minErrorCountText = Child<Host::UITextField>(m_minCom, "error_text");
    m_minFPSText = Child<Host::UITextField>(m_minCom, "fps_text");
    m_minSystemController = ControllerOf(m_minCom, "systemInfo");
    m_minTransparentController = ControllerOf(m_minCom, "transparent");
    m_windowController = pane->GetController("window");
    m_menuController = pane->GetController("menu");
    m_tpController = pane->GetController("transparent");
    // The search bar, the command bar and the scroll bar have transparency controllers of their
    // own, which RefreshSetting has to switch together with the pane's.
    m_tpFliterController = ControllerOf(Child<Host::UIComponent>(pane, "fliter_com"), "transparent");
    m_tpCmdController = ControllerOf(Child<Host::UIComponent>(pane, "cmd_com"), "transparent");
    if (m_list && m_list->scrollPane() && m_list->scrollPane()->scrollBar)
        m_tpScrllBarController = m_list->scrollPane()->scrollBar->GetController("transparent");
}

// Runs at each show. State that follows the options is set again each time, while listeners are
// added only once under m_wired.
void UIMain::OnShown() {
    if (!contentPane()) return;
    const Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    Host::UIComponent* pane = contentPane();
    // 1. On screen; maximised or minimised as the options open it; tool bar shown.
    m_isShow = true;
    m_maximizeShow = options.openState == OpenState::Normal;
    // Window page 0 is the maximised view and page 1 the minimised box; menu page 0 shows the tool
    // bar and page 1 hides it.
    SetPage(m_windowController, m_maximizeShow ? 0 : 1);
    SetPage(m_menuController, 0);
    // 2. The list: virtual rows drawn by the renderer.
    if (m_list) {
        m_list->RemoveChildrenToPool();
        m_list->SetVirtual();
        // The renderer must be in place before RefreshSetting at the end reaches setNumItems,
        // because a virtual list draws its rows through it.
        m_list->itemRenderer = [this](int index, Host::UIObject& row) { RenderRow(index, row); };
    }
    // 3. The tool bar: seven equal buttons across the root.
    const float rootWidth = root() ? root()->width() : Host::UIRoot::inst().width();
    const float w = rootWidth / 7.0f;
    Host::UIButton* bar[] = {m_clearBtn, m_collapsedBtn, m_infoBtn, m_warnBtn, m_errorBtn, m_settingBtn, m_hideBtn};
    // With a root 1400 wide each button gets 200, and the third starts at 400. A missing button
    // leaves its slot empty, so the others keep their places.
    for (int position = 1; position <= 7; ++position)
        if (Host::UIButton* button = bar[position - 1]) {
            button->SetSize(w, button->height());
            button->setX(static_cast<float>(position - 1) * w);
        }
    for (Host::UIButton* button : {m_infoBtn, m_warnBtn, m_errorBtn})
        if (button) button->setSelected(true);
    // 7. The minimised box's corner follows the options every time.
    if (m_minCom) {
        m_minCom->draggable = true;
        // Limits dragging to the pane, so the box cannot be pulled off the screen. The bounds are
        // taken again at each show, in case the pane's size has changed.
        m_minCom->dragBounds = Host::UIRect{0, 0, pane->width(), pane->height()};
        PlaceMinimizedBox();
    }
    if (!m_wired) {
        m_wired = true;
        if (m_list) {
            m_list->AddEventListener(Host::UIEvents::ClickItem, [this](Host::UIEventContext& context) {
                // The pointer form of any_cast gives null on a type mismatch instead of throwing.
                // It needs the exact type, so RenderRow must store a std::shared_ptr<LogEntry> in
                // the row, or clicks would be ignored without a message.
                auto* row = std::any_cast<Host::UIObject*>(&context.data);
                if (!row || !*row) return;
                if (auto* entry = std::any_cast<std::shared_ptr<LogEntry>>(&(*row)->data)) ClickRow(*entry);
            });
            // Touching the list stops it from following new entries, so the reader is not pulled
            // away; pulling up past the end and releasing resumes it.
            m_list->AddEventListener(Host::UIEvents::TouchBegin, [this](Host::UIEventContext&) { m_listKeepDown = false; });
            m_list->AddEventListener(Host::UIEvents::PullUpRelease, [this](Host::UIEventContext&) { m_listKeepDown = true; });
        }
        // 4. The tool bar's handlers.
        OnClick(m_clearBtn, [this] {
            // Dropped before the clean-up, so the window does not keep a removed entry alive or
            // try to deselect it on the next click.
            selectedData = nullptr;
            m_console.Cleanup();
        });
        // Each filter change also forgets the clicked row. The inner handler copies the button
        // pointer and the setter, because this local helper is gone by the time a click arrives.
        auto filter = [this](Host::UIButton* button, std::function<void(bool)> set) {
            OnClick(button, [this, button, set = std::move(set)] {
                selectedData = nullptr;
                set(button->selected());
            });
        };
        filter(m_collapsedBtn, [this](bool on) { m_console.SetCollapsed(on); });
        filter(m_infoBtn, [this](bool on) { m_console.SetInfoSelected(on); });
        filter(m_warnBtn, [this](bool on) { m_console.SetWarnSelected(on); });
        filter(m_errorBtn, [this](bool on) { m_console.SetErrorSelected(on); });
        OnClick(m_settingBtn, [this] {
            if (UISetting* setting = m_console.settingUI()) setting->Show();
        });
        OnClick(m_hideBtn, [this] {
            // Only switches to the minimised box; the window stays shown, so Refresh goes on
            // updating the small counters but skips the list.
            m_maximizeShow = false;
            SetPage(m_windowController, 1);
        });
        OnClick(m_menuShowBtn, [this] { SetPage(m_menuController, 0); });
        OnClick(m_menuHideBtn, [this] { SetPage(m_menuController, 1); });
        // 5. The search bar stores its text; nothing is recalculated.
        if (m_filterInput)
            m_filterInput->AddEventListener(Host::UIEvents::Changed, [this](Host::UIEventContext&) {
                selectedData = nullptr;
                m_console.SetSearchTarget(m_filterInput->text());
            });
        // 6. The command line.
        if (m_cmdInput) {
            m_cmdInput->AddEventListener(Host::UIEvents::Changed, [this](Host::UIEventContext&) {
                if (m_cmdSendBtn) m_cmdSendBtn->setVisible(!m_cmdInput->text().empty());
            });
            m_cmdInput->AddEventListener(Host::UIEvents::KeyDown, [this](Host::UIEventContext& context) {
                if (context.keyCode == Host::UIKeys::Return || context.keyCode == Host::UIKeys::KeypadEnter) SendCommand();
            });
        }
        OnClick(m_cmdSendBtn, [this] { SendCommand(); });
        // 7. A click on the minimised box maximises the window.
        OnClick(m_minCom, [this] {
            // The flag is set before Refresh, which updates the list only in the maximised state;
            // rows logged while minimised appear through this call.
            SetPage(m_windowController, 0);
            m_maximizeShow = true;
            Refresh();
        });
    }
    if (m_cmdSendBtn) m_cmdSendBtn->setVisible(false);
    // 8.
    RefreshSetting();
}

// Expects the content pane and the box to exist; the caller tests both. With a pane of 1000 by 600
// and a box of 200 by 100, the bottom right corner gives 800, 500.
void UIMain::PlaceMinimizedBox() {
    const Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    Host::UIComponent* pane = contentPane();
    const float rw = pane->width(), rh = pane->height();
    const float bw = m_minCom->width(), bh = m_minCom->height();
    switch (options.miniLayout) {
    case MiniLayout::LEFT_TOP: m_minCom->SetXY(0, 0); break;
    case MiniLayout::LEFT_BOTTOM: m_minCom->SetXY(0, rh - bh); break;
    case MiniLayout::RIGHT_TOP: m_minCom->SetXY(rw - bw, 0); break;
    case MiniLayout::RIGHT_BOTTOM: m_minCom->SetXY(rw - bw, rh - bh); break;
    }
}

// While the flag is false, Refresh and RefreshSetting return at once; the next OnShown catches up
// on what was missed.
void UIMain::OnHide() { m_isShow = false; }

void UIMain::SendCommand() {
    if (!m_cmdInput) return;
    // The text is copied before the command runs, so a command that changes the input cannot alter
    // the line being executed. The Enter key reaches this point with an empty input too, and the
    // empty line is passed on.
    std::string line = m_cmdInput->text();
    AssertOutsideStore();
    m_console.ExecuteCommand(line);
    m_cmdInput->setText("");
    if (m_cmdSendBtn) m_cmdSendBtn->setVisible(false);
}

// Applies the options to a window that is on screen. OnShown must set m_isShow before calling it,
// or nothing would be applied.
void UIMain::RefreshSetting() {
    if (!m_isShow || !contentPane()) return;
    const Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    const int page = options.transparent ? 1 : 0;
    for (Host::UIController* controller :
         {m_tpController, m_tpFliterController, m_tpCmdController, m_tpScrllBarController, m_minTransparentController})
        SetPage(controller, page);
    // The option works inverted: when it is on, the list and the background stop taking touches,
    // which leaves them to what lies beneath.
    if (m_list) m_list->touchable = !options.touchEnable;
    if (m_bgCom) m_bgCom->touchable = !options.touchEnable;
    // Reached as a plain object as well, so a background that is not a component still follows the
    // option.
    if (auto* bg = contentPane()->GetChild("bg")) bg->touchable = !options.touchEnable;
    Refresh();
}

// Forgets the row without touching the console's own selection marks.
void UIMain::Reset() { selectedData = nullptr; }

void UIMain::Refresh() {
    AssertOutsideStore();
    if (!m_isShow || !contentPane()) return;
    // One snapshot feeds the list and the texts, so they agree with each other even if entries
    // arrive meanwhile.
    const ::VornConsole::VornConsole::Counts counts = m_console.counts();  // copied under the lock
    const std::string info = std::to_string(counts.info), warn = std::to_string(counts.warn), error = std::to_string(counts.error);
    if (m_maximizeShow) {
        if (m_list) {
            // The new length has to be set before scrolling, or the list would stop at the old
            // end.
            m_list->setNumItems(counts.rows);
            if (m_listKeepDown) m_list->scrollPane()->ScrollBottom();
        }
        if (m_infoBtn) m_infoBtn->title = info;
        if (m_warnBtn) m_warnBtn->title = warn;
        if (m_errorBtn) m_errorBtn->title = error;
    }
    // The small counters are updated in both states, so they are current when the window is
    // minimised.
    if (m_minInfoCountText) m_minInfoCountText->setText(info);
    if (m_minWarnCountText) m_minWarnCountText->setText(warn);
    if (m_minErrorCountText) m_minErrorCountText->setText(error);
}

// Row objects are reused for different entries, so both branches below set the heights, the text
// and the copy button's visibility; a value set in only one would leak into the next entry.
void UIMain::RenderRow(int index, Host::UIObject& rowObject) {
    AssertOutsideStore();
    auto* row = dynamic_cast<Host::UIComponent*>(&rowObject);
    if (!row) return;
    std::optional<::VornConsole::VornConsole::ViewEntry> view = m_console.ViewEntryAt(index);  // copied under the lock
    // The entry may have gone since the count was taken; the row then keeps its old look until the
    // next refresh.
    if (!view) return;
    const Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    const LogEntry& entry = *view->entry;
    auto* content = dynamic_cast<Host::UITextField*>(row->GetChild("content_text"));
    auto* count = dynamic_cast<Host::UITextField*>(row->GetChild("count_text"));
    Host::UIObject* copy = row->GetChild("btn_copy");
    // The heights are remembered the first time a row object is seen, before this method expands
    // it. Read later, they could be those of an expanded row, and the row would not shrink back.
    auto design = m_designHeights.find(row);
    if (design == m_designHeights.end())
        design = m_designHeights.emplace(row, DesignHeights{row->height(), content ? content->height() : 0}).first;
    // 1. Pages.
    SetPage(row->GetController("type"), TypePage(entry.logType));
    // Even and odd rows get different pages, which gives the alternating background.
    SetPage(row->GetController("color"), index % 2);
    SetPage(row->GetController("group"), view->logCount < 2 ? 1 : 0);
    SetPage(row->GetController("selected"), view->selected ? 1 : 0);
    SetPage(row->GetController("transparent"), options.transparent ? 1 : 0);
    // 2.
    if (count) count->setText(CountText(view->logCount));
    // 3. The selected row expands in place when there is no detail window.
    if (!options.detailEnable && view->selected) {
        if (content) {
            // Automatic height and the text must be set before textHeight is read, since the row
            // takes its size from the full text.
            content->autoSizeHeight = true;
            content->setText(entry.ToString());
            content->SetSize(content->width(), content->textHeight());
            row->SetSize(row->width(), content->textHeight());
        }
        if (copy) {
            copy->setVisible(true);
            copy->data = view->entry;
            // A reused row may still carry the handler of an earlier entry. The new handler holds
            // a shared pointer, so its entry stays alive until the handler is replaced.
            copy->RemoveEventListeners(Host::UIEvents::Click);
            OnClick(copy, [this, entry = view->entry] { OnCopy(entry); });
        }
    } else {
        if (content) {
            // Switched off before the text is set, so a long message does not stretch the row; the
            // remembered height is then restored.
            content->autoSizeHeight = false;
            content->setText(entry.logContent);
            content->SetSize(content->width(), design->second.text);
        }
        row->SetSize(row->width(), design->second.row);
        if (copy) copy->setVisible(false);
    }
    // 4.
    if (content) content->color = options.GetColor().ToRGBA();
    // The list's click handler reads the entry back from here.
    row->data = view->entry;
}

// Clicking A selects it, and clicking A again toggles its mark while it stays the remembered row,
// so a third click selects it again. Clicking B then clears A and selects B, which keeps one row
// selected at a time.
void UIMain::ClickRow(const std::shared_ptr<LogEntry>& entry) {
    const Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    if (options.detailEnable)
        if (UIDetail* detail = m_console.detailUI()) {
            // Shown first, because the detail window's OnShown finds the controls that its Refresh
            // fills.
            detail->Show();
            detail->Refresh(entry);
        }
    if (!selectedData) {
        m_console.SetSelected(entry, true);
        selectedData = entry;
    } else if (selectedData == entry) {
        m_console.SetSelected(entry, !m_console.IsSelected(entry));
    } else {
        m_console.SetSelected(selectedData, false);
        m_console.SetSelected(entry, true);
        selectedData = entry;
    }
    Refresh();
    // A changed selection need not change the number of rows, so the visible ones are redrawn
    // explicitly.
    if (m_list) m_list->RefreshVirtualList();
    // Keeps later refreshes from scrolling the clicked row out of view.
    m_listKeepDown = false;
}

void UIMain::OnCopy(const std::shared_ptr<LogEntry>& entry) {
    // What a copy does is not decided yet.
    (void)entry;
}

// The elapsed time is unused here; the frame rate comes ready from the console's counter. Page 0
// shows the system information and page 1 leaves it out.
void UIMain::OnUpdate(float dt) {
    (void)dt;
    if (!contentPane()) return;
    const Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    if (options.systemInfoEnable) {
        SetPage(m_minSystemController, 0);
        if (m_minFPSText) {
            m_minFPSText->setText(m_console.fpsCounter().fps());
            m_minFPSText->color = FpsColor(m_console.fpsCounter().fpsValue());
        }
    } else {
        SetPage(m_minSystemController, 1);
    }
}

// UISetting --------------------------------------------------------------------

UISetting::UISetting(::VornConsole::VornConsole& console) : m_console(console) {}

void UISetting::OnInit() {
    if (!MakeContent(*this, "setting_panel", "Window - VornConsoleSetting")) return;
    Host::UIComponent* pane = contentPane();
    m_minimizeBtn = Child<Host::UIButton>(pane, "minimize_btn");
    m_transparentBtn = Child<Host::UIButton>(pane, "transparent_btn");
    m_touchBtn = Child<Host::UIButton>(pane, "touch_btn");
    m_singleShowBtn = Child<Host::UIButton>(pane, "single_btn");
    m_systemInfoBtn = Child<Host::UIButton>(pane, "systeminfo_btn");
    m_btnClose = Child<Host::UIButton>(pane, "title.close_btn");
    m_colorList = Child<Host::UIList>(pane, "color_list");
    m_layoutController = pane->GetController("layout");
    m_layoutLeftTop = Child<Host::UIButton>(pane, "btn_left_top");
    m_layoutRightTop = Child<Host::UIButton>(pane, "btn_right_top");
    m_layoutLeftBottom = Child<Host::UIButton>(pane, "btn_left_bottom");
    m_layoutRightBottom = Child<Host::UIButton>(pane, "btn_right_bottom");
}

// Reloads the controls from the options at each show. The handlers fetch the options again when
// clicked instead of keeping the reference from this call.
void UISetting::OnShown() {
    if (!contentPane()) return;
    Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    // 1. The switches.
    if (m_minimizeBtn) m_minimizeBtn->setSelected(options.openState == OpenState::Minimize);
    if (m_transparentBtn) m_transparentBtn->setSelected(options.transparent);
    if (m_touchBtn) m_touchBtn->setSelected(options.touchEnable);
    if (m_singleShowBtn) m_singleShowBtn->setSelected(options.detailEnable);
    if (m_systemInfoBtn) m_systemInfoBtn->setSelected(options.systemInfoEnable);
    if (!m_wired) {
        m_wired = true;
        // The main window reads this value only in OnShown, so a change takes effect the next time
        // that window is shown, not when the settings close.
        OnClick(m_minimizeBtn, [this] {
            ::VornConsole::VornConsole::EffectiveOptions().openState = m_minimizeBtn->selected() ? OpenState::Minimize : OpenState::Normal;
        });
        OnClick(m_transparentBtn, [this] { ::VornConsole::VornConsole::EffectiveOptions().transparent = m_transparentBtn->selected(); });
        OnClick(m_touchBtn, [this] { ::VornConsole::VornConsole::EffectiveOptions().touchEnable = m_touchBtn->selected(); });
        OnClick(m_singleShowBtn, [this] { ::VornConsole::VornConsole::EffectiveOptions().detailEnable = m_singleShowBtn->selected(); });
        OnClick(m_systemInfoBtn,
                [this] { ::VornConsole::VornConsole::EffectiveOptions().systemInfoEnable = m_systemInfoBtn->selected(); });
        // 2.
        OnClick(m_btnClose, [this] { Hide(); });
        // 5. The corners.
        auto corner = [](Host::UIButton* button, MiniLayout layout) {
            // Only the option is written; the main window moves its box to the new corner at its
            // next OnShown.
            OnClick(button, [layout] { ::VornConsole::VornConsole::EffectiveOptions().miniLayout = layout; });
        };
        corner(m_layoutLeftTop, MiniLayout::LEFT_TOP);
        corner(m_layoutRightTop, MiniLayout::RIGHT_TOP);
        corner(m_layoutLeftBottom, MiniLayout::LEFT_BOTTOM);
        corner(m_layoutRightBottom, MiniLayout::RIGHT_BOTTOM);
    }
    // 3. The colour row.
    if (m_colorList) {
        // The row is rebuilt from the pool at each show, so old children are returned first and
        // the list holds one row.
        m_colorList->RemoveChildrenToPool();
        if (auto* row = dynamic_cast<Host::UIComponent*>(m_colorList->AddItemFromPool())) {
            // The package counts its colours from 1 and the options from 0, so "color_1" shows
            // colors[0]. The maximum must not exceed the size of either array.
            for (int n = 1; n <= m_maxColorCount; ++n) {
                if (auto* image = dynamic_cast<Host::UIImage*>(row->GetChild("color_" + std::to_string(n))))
                    image->color = options.colors[static_cast<std::size_t>(n - 1)].ToRGBA();
                auto* button = dynamic_cast<Host::UIButton*>(row->GetChild("color_btn_" + std::to_string(n)));
                // Stored even when null, so SelectColor can skip a missing button instead of using
                // one from an earlier show.
                m_colorBtn[n - 1] = button;
                if (!button) continue;
                button->data = n - 1;
                button->setSelected(n - 1 == options.colorIndex);
                // A pooled button may keep its listener from the last show, so it is removed
                // before a new one is added.
                button->RemoveEventListeners(Host::UIEvents::Click);
                OnClick(button, [this, index = n - 1] { SelectColor(index); });
            }
        }
    }
    // 4.
    SetPage(m_layoutController, LayoutPage(options.miniLayout));
}

void UISetting::SelectColor(int index) {
    Options& options = ::VornConsole::VornConsole::EffectiveOptions();
    if (options.colorIndex != index) options.colorIndex = index;
    // The clicked button is set as well, so clicking the current colour again cannot leave the
    // group without a selection.
    for (int i = 0; i < m_maxColorCount; ++i)
        if (m_colorBtn[i]) m_colorBtn[i]->setSelected(i == index);
}

// Transparency and touch settings reach the main window here, and its rows are refreshed, once the
// user has finished changing them.
void UISetting::OnHide() {
    if (UIMain* main = m_console.mainUI()) main->RefreshSetting();
}

// UIDetail -----------------------------------------------------------------------

UIDetail::UIDetail(::VornConsole::VornConsole& console) : m_console(console) {}

void UIDetail::OnInit() { MakeContent(*this, "detail_panel", "Window - VornConsoleDetail"); }

// Looks its controls up at each show and replaces their click listeners, so it needs no flag to
// prevent doubled handlers.
void UIDetail::OnShown() {
    Host::UIComponent* pane = contentPane();
    if (!pane) return;
    m_copyBtn = Child<Host::UIButton>(pane, "copy_btn");
    m_closeBtn = Child<Host::UIButton>(pane, "close_btn");
    m_list = Child<Host::UIList>(pane, "list");
    if (m_copyBtn) {
        m_copyBtn->RemoveEventListeners(Host::UIEvents::Click);
        OnClick(m_copyBtn, [this] { OnCopy(); });
    }
    if (m_closeBtn) {
        m_closeBtn->RemoveEventListeners(Host::UIEvents::Click);
        OnClick(m_closeBtn, [this] { Hide(); });
    }
    if (m_list) {
        m_list->RemoveChildrenToPool();
        // One pooled item holds the whole text; Refresh does nothing visible until it exists.
        m_listItem = dynamic_cast<Host::UIComponent*>(m_list->AddItemFromPool());
    }
    m_typeController = pane->GetController("type");
}

// Needs OnShown to have run first. The entry is remembered even when nothing can be drawn, and a
// null entry leaves the previous text in place.
void UIDetail::Refresh(const std::shared_ptr<LogEntry>& entry) {
    m_entry = entry;
    if (!entry || !m_list || !m_listItem) return;
    SetPage(m_typeController, TypePage(entry->logType));
    auto* text = dynamic_cast<Host::UITextField*>(m_listItem->GetChild("content_text"));
    if (!text) return;
    text->setText(entry->ToString());
    const float textHeight = text->textHeight();
    // With a list 400 high, a text of 650 makes the item 650 high and scrollable, while a text of
    // 120 gives an item of 400 and turns touch off, since there is nothing to scroll.
    if (textHeight > m_list->height()) {
        m_listItem->SetSize(m_listItem->width(), textHeight);
        m_list->touchable = true;
    } else {
        m_listItem->SetSize(m_listItem->width(), m_list->height());
        m_list->touchable = false;
    }
    // The scroll position of the previous entry would otherwise remain and hide the start of the
    // new text.
    m_list->scrollPane()->ScrollTop();
}

void UIDetail::OnCopy() {
    // What a copy does is not decided yet.
}

} // namespace VornConsole
