// The registration of the kit's own class records, in one place and in the kit's table order.
// A module that carries the kit calls MRegisterKitClasses once at start-up, before it loads any
// page or plug-in: the records that registered themselves before (the game's window classes,
// during static initialisation) stay first in the list, so their ids win over the kit's.
#pragma once

// Registering again adds nothing.
void MRegisterKitClasses();
