// Expectations on the GL state that draws must leave behind.
#pragma once

// Texture unit 0 active and no 2D texture bound on units 3 down to 0.
void expectTextureUnitsUnbound();
