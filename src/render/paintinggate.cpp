/*
 * Defines the gate's one flag, shared by everything including the header.
 */
#include "render/paintinggate.h"

bool PaintingEnabled = false;
