// Every test of this program runs as a user of its own.
#include "../support/private_user.h"
