// The Ruby extension's initialiser: the host calls it once when it loads the bundle.
#include <ruby.h>

#include "VistrelLinkModule.h"

extern "C" {

__attribute__((visibility("default"))) void Init_vistrel_sketchup_bridge()
{
    VALUE module = rb_define_module("Vistrel");
    rb_define_const(module, "LINK_LIBRARY", rb_str_new_cstr(vistrel::link::moduleName()));
}

}
