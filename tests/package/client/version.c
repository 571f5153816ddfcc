/* Prints the version that the library reports, as fields joined by dots. */

#include <ZrISPControl.h>
#include <stdio.h>

int main(void) {
  const uint32_t version = ZR_ISP_GetVersion();
  return printf("%u.%u.%u.%u\n", version >> 24, (version >> 16) & 0xFFu, (version >> 8) & 0xFFu,
                version & 0xFFu) < 0;
}
