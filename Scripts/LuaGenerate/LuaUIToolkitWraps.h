/*
 * Declares the registration entry points of the UI toolkit types, all of one shape: a class with a
 * static Register that takes the Lua state. The classes hold no state, and the order of these
 * declarations does not set the order of registration. A new type needs a line here, a definition
 * of its Register and a call to it.
 */
#pragma once
// The script registrations of module UIToolkit: one class per toolkit class
// (UIToolkit_<Name>Wrap, one source file each), registered in the order of
// LuaBindList.cpp. What each script class offers is in host/ui/README.md.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Scripts/LuaGenerate/LuaUIToolkitTypes.h"
#include "host/lua/LuaState.h"
#include "host/ui/UIObject.h"
#include "host/ui/UIPackage.h"
#include "host/ui/UIRelations.h"
#include "host/ui/UIRoot.h"
#include "host/ui/UITween.h"

// Leaves out the semicolon after the class, so each use must supply it.
#define TAVIK_LUA_UI_WRAP(Name)                       \
    class Name {                                      \
    public:                                           \
        static void Register(Host::Lua::LuaState& L); \
    }

TAVIK_LUA_UI_WRAP(UIToolkit_EventContextWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_EventDispatcherWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_EventListenerWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_InputEventWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_DisplayObjectWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ContainerWrap);
// Stage in LuaUIToolkitTypes.h has a deleted constructor and only static members, so there is no
// instance to hand out.
TAVIK_LUA_UI_WRAP(UIToolkit_StageWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ControllerWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ObjectWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_GraphWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_GroupWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ImageWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_LoaderWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_MovieClipWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TextFormatWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TextFieldWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_RichTextFieldWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TextInputWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ComponentWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ListWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_RootWrap);
// Label derives from the host button, and Slider below from the host progress bar.
TAVIK_LUA_UI_WRAP(UIToolkit_LabelWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ButtonWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ComboBoxWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ProgressBarWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_SliderWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ScrollPaneWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TransitionWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ObjectPoolWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_RelationsWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_RelationTypeWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TweensWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TweenerWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_EaseTypeWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TweenValueWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TweenPropTypeWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_ObjectFactoryWrap);
// The Package handle stores just an id, so two handles may name the same package.
TAVIK_LUA_UI_WRAP(UIToolkit_PackageWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_TextureWrap);
// DisplayImage derives from DisplayObject, declared near the top, and adds texture and colour.
TAVIK_LUA_UI_WRAP(UIToolkit_DisplayImageWrap);
TAVIK_LUA_UI_WRAP(UIToolkit_WindowWrap);

#undef TAVIK_LUA_UI_WRAP
