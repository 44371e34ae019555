#pragma once
// The UI toolkit's object tree and its widgets, one per header: UIObjectBase.h
// (the display object, points, rectangles, events), UIComponent.h with its
// controllers, transitions and scroll pane, and the widget kinds. Include the
// header of what you use; this one includes them all.
#include "host/ui/UIButton.h"
#include "host/ui/UIColor.h"
#include "host/ui/UIComponent.h"
#include "host/ui/UIController.h"
#include "host/ui/UIGraph.h"
#include "host/ui/UIImage.h"
#include "host/ui/UIList.h"
#include "host/ui/UILoader.h"
#include "host/ui/UIObjectBase.h"
#include "host/ui/UIObjectFactory.h"
#include "host/ui/UIObjectPool.h"
#include "host/ui/UIProgressBar.h"
#include "host/ui/UIRichTextField.h"
#include "host/ui/UIScrollPane.h"
#include "host/ui/UITextField.h"
#include "host/ui/UITextInput.h"
#include "host/ui/UITransition.h"
