#pragma once
// The debug console's three toolkit windows, above every window layer (sort
// order 2147483647), all made from the package "VornConsole" that the main
// window adds from the built-in path "VornConsole/VornConsole" at its first
// show:
//   UIMain    "Window - VornConsole": maximised, the log list with a tool bar
//             (clear, collapse, the three kinds with their counts, settings,
//             minimise), a search bar and a command line; minimised, a small
//             draggable box with the three counts and the frame rate.
//   UISetting "Window - VornConsoleSetting": edits the options in memory.
//   UIDetail  "Window - VornConsoleDetail": one entry's full text.
// The windows read the console's rows and counters through its lock and
// call the toolkit only after releasing it. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "Core/Console/Options.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIRoot.h"

namespace VornConsole {

class VornConsole;
class LogEntry;

/// Page of a "type" controller for a log type: 0 info, 1 warn, 2 error.
int TypePage(int logType);
/// Page of the settings' "layout" controller for a corner.
int LayoutPage(MiniLayout layout);
/// Colour of the frame-rate text for a rate: green from 20, red above 10, else yellow.
std::uint32_t FpsColor(float fps);
/// Text of a row's count: "999+" from 1000 on.
std::string CountText(int logCount);

class UIMain : public Host::UIWindowBase {
public:
    static constexpr const char* PACKAGE_PATH = "VornConsole/VornConsole";
    static constexpr const char* PACKAGE_NAME = "VornConsole";
    static constexpr int SORT_ORDER = 2147483647;

    explicit UIMain(::VornConsole::VornConsole& console);

    /// Counts into the tool bar (maximised) and the minimised box; the list's
    /// row count, scrolled to the newest row while it keeps down.
    void Refresh();
    /// The transparent look and touch switches, then Refresh.
    void RefreshSetting();
    /// Clears the selected row.
    void Reset();

    bool listKeepDown() const { return m_listKeepDown; }
    bool maximizeShow() const { return m_maximizeShow; }
    bool isShow() const { return m_isShow; }
    const std::shared_ptr<LogEntry>& selected() const { return selectedData; }
    Host::UIComponent* panel() const { return contentPane(); }

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;
    void OnUpdate(float dt) override;

private:
    void RenderRow(int index, Host::UIObject& row);
    void ClickRow(const std::shared_ptr<LogEntry>& entry);
    void SendCommand();
    void OnCopy(const std::shared_ptr<LogEntry>& entry);
    void PlaceMinimizedBox();

    ::VornConsole::VornConsole& m_console;
    Host::UIComponent* m_bgCom = nullptr;
    Host::UIList* m_list = nullptr;
    Host::UIButton* m_clearBtn = nullptr;
    Host::UIButton* m_collapsedBtn = nullptr;
    Host::UIButton* m_infoBtn = nullptr;
    Host::UIButton* m_warnBtn = nullptr;
    Host::UIButton* m_errorBtn = nullptr;
    Host::UIButton* m_hideBtn = nullptr;
    Host::UIButton* m_settingBtn = nullptr;
    Host::UIButton* m_menuShowBtn = nullptr;
    Host::UIButton* m_menuHideBtn = nullptr;
    Host::UITextInput* m_filterInput = nullptr;
    Host::UITextInput* m_cmdInput = nullptr;
    Host::UIButton* m_cmdSendBtn = nullptr;
    Host::UIComponent* m_minCom = nullptr;
    Host::UITextField* m_minInfoCountText = nullptr;
    Host::UITextField* m_minWarnCountText = nullptr;
    Host::UITextField* m_minErrorCountText = nullptr;
    Host::UITextField* m_minFPSText = nullptr;
    Host::UIController* m_minSystemController = nullptr;
    Host::UIController* m_windowController = nullptr;
    Host::UIController* m_tpController = nullptr;
    Host::UIController* m_tpFliterController = nullptr;
    Host::UIController* m_tpCmdController = nullptr;
    Host::UIController* m_tpScrllBarController = nullptr;
    Host::UIController* m_minTransparentController = nullptr;
    Host::UIController* m_menuController = nullptr;
    bool m_listKeepDown = true;
    std::shared_ptr<LogEntry> selectedData;
    bool m_maximizeShow = false;
    bool m_isShow = false;
    bool m_wired = false;
    struct DesignHeights {
        float row = 0, text = 0;
    };
    std::map<const Host::UIObject*, DesignHeights> m_designHeights;
};

class UISetting : public Host::UIWindowBase {
public:
    explicit UISetting(::VornConsole::VornConsole& console);

protected:
    void OnInit() override;
    void OnShown() override;
    void OnHide() override;

private:
    void SelectColor(int index);

    ::VornConsole::VornConsole& m_console;
    Host::UIButton* m_minimizeBtn = nullptr;
    Host::UIButton* m_transparentBtn = nullptr;
    Host::UIButton* m_touchBtn = nullptr;
    Host::UIButton* m_singleShowBtn = nullptr;
    Host::UIButton* m_systemInfoBtn = nullptr;
    Host::UIButton* m_logcatBtn = nullptr;
    Host::UIButton* m_btnClose = nullptr;
    Host::UIList* m_colorList = nullptr;
    Host::UIImage* m_colorImage = nullptr;
    Host::UIButton* m_colorBtn[Options::COLOR_COUNT] = {};
    Host::UIController* m_layoutController = nullptr;
    Host::UIButton* m_layoutLeftTop = nullptr;
    Host::UIButton* m_layoutLeftBottom = nullptr;
    Host::UIButton* m_layoutRightTop = nullptr;
    Host::UIButton* m_layoutRightBottom = nullptr;
    int m_maxColorCount = Options::COLOR_COUNT;
    bool m_wired = false;
};

class UIDetail : public Host::UIWindowBase {
public:
    explicit UIDetail(::VornConsole::VornConsole& console);
    /// Shows an entry's kind and full text, scrolled to the top.
    void Refresh(const std::shared_ptr<LogEntry>& entry);
    const std::shared_ptr<LogEntry>& entry() const { return m_entry; }

protected:
    void OnInit() override;
    void OnShown() override;

private:
    void OnCopy();

    ::VornConsole::VornConsole& m_console;
    std::shared_ptr<LogEntry> m_entry;
    Host::UIButton* m_copyBtn = nullptr;
    Host::UIButton* m_closeBtn = nullptr;
    Host::UIList* m_list = nullptr;
    Host::UIComponent* m_listItem = nullptr;
    Host::UIController* m_typeController = nullptr;
};

} // namespace VornConsole
