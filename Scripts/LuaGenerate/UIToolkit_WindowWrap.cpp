/*
 * Registers one script class, Window, that covers both host windows and script-made ones. Show,
 * hide and state members work on the base type, whereas the four hook properties first cast to the
 * script-made Window type and throw for a window that is not one. The factory produces that
 * hook-carrying type.
 */
#include "Scripts/LuaGenerate/LuaUIToolkitWraps.h"

using namespace TavikGame::LuaGenerate::UI;

void UIToolkit_WindowWrap::Register(Host::Lua::LuaState& L) {
    using Host::UIWindowBase;
    // Windows made by scripts carry script hooks; windows of the host (and of
    // the client's window classes) are the same class to scripts.
    auto hooks = [](UIWindowBase* w) -> Window& {
        // A window of another type, or a null pointer, yields null here and takes the throwing
        // path below.
        auto* own = dynamic_cast<Window*>(w);
        if (!own) throw std::runtime_error("UIToolkit.Window: only windows made by scripts take script hooks");
        return *own;
    };
    auto c = L.BeginClass<UIWindowBase, Host::UIComponent>("Window");
    c.Alias<Window>();
    c.Method("Show", &UIWindowBase::Show);
    c.Method("Hide", &UIWindowBase::Hide);
    c.Method("HideImmediately", &UIWindowBase::HideImmediately);
    c.Method("MakeFullScreen", &UIWindowBase::MakeFullScreen);
    c.Method("OnShowAnimationEnd", &UIWindowBase::OnShowAnimationEnd);
    c.Method("OnHideAnimationEnd", &UIWindowBase::OnHideAnimationEnd);
    // Builds Window, not UIWindowBase, so the hook properties accept what scripts create.
    c.Factories([] { return std::make_shared<Window>(); });
    c.ToString();
    c.Prop("contentPane", [](UIWindowBase* w) { return w->contentPane(); },
           [](UIWindowBase* w, const std::shared_ptr<Host::UIComponent>& pane) {
               // Catches direct self-assignment; a null pane passes the test and goes on to
               // setContentPane.
               if (pane.get() == w) throw std::invalid_argument("UIToolkit.Window.contentPane: a window cannot be its own pane");
               w->setContentPane(pane);
           });
    c.PropRO("isShowing", &UIWindowBase::isShowing);
    c.PropRO("isShown", &UIWindowBase::isShown);
    c.PropRO("fullScreen", &UIWindowBase::fullScreen);
    // The helper is captured by value because these closures run after Register has returned.
    // Reading a hook on a host window throws just as writing one does.
    c.Prop("onInit", [hooks](UIWindowBase* w) { return hooks(w).onInit; },
           [hooks](UIWindowBase* w, const EventCallback0& cb) { hooks(w).onInit = cb; });
    c.Prop("onShown", [hooks](UIWindowBase* w) { return hooks(w).onShown; },
           [hooks](UIWindowBase* w, const EventCallback0& cb) { hooks(w).onShown = cb; });
    c.Prop("onHide", [hooks](UIWindowBase* w) { return hooks(w).onHide; },
           [hooks](UIWindowBase* w, const EventCallback0& cb) { hooks(w).onHide = cb; });
    c.Prop("onUpdate", [hooks](UIWindowBase* w) { return hooks(w).onUpdate; },
           [hooks](UIWindowBase* w, const WindowUpdate& cb) { hooks(w).onUpdate = cb; });
    c.End();
}
