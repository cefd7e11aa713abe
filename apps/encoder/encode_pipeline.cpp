// The encoding of a document's selection into its output file.
#include "apps/encoder/quillan_doc.h"

// The pipeline itself (audio, video, multiplexing) comes with the encoder.
void CQuillanDoc::Encode() {}
