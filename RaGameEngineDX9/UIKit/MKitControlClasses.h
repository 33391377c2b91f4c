// The registration of the kit's 2D records (controls and the references page files carry) after
// the core's own (MRegisterKitClasses). The game library calls it once at start-up, before it loads
// any page; the renderer plug-in, which carries only the core, does not.
#pragma once

// Registering again adds nothing.
void MRegisterKitControlClasses();
