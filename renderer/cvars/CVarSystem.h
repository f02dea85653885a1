#pragma once

// Every kind of console variable: commands, switches, numbers, texts and vectors.

#include "cvars/CVarBase.h"
#include "cvars/CVarBool.h"
#include "cvars/CVarFloat.h"
#include "cvars/CVarInt.h"
#include "cvars/CVarString.h"
#include "cvars/CVarVec.h"
#include "cvars/CVarVoid.h"
