/*
 * Registers the page's back link as a field; no other behaviour is defined here.
 */
#include "ui/PanelInstance.h"

HALVIK_COMPONENT(PanelInstance) { type.field("PanelBefore", &PanelInstance::PanelBefore); }
