// Built only by the layer tests (pelmora_layer_probe): a test of a lower folder that
// includes a header from a folder above. A header of its own layer comes first, so
// that the build fails at the one from above or not at all.

#include <QTest>

#include PROBE_OWN_HEADER
#include "records_support.h"

#include PROBE_HEADER

using namespace pelmora;
using namespace pelmora::records;

int main() {
    return 0;
}
