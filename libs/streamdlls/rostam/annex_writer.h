// The writer of annex index files: a stream's temporary index file becomes a
// section of the annex file of its source.
#pragma once

class CStreamIndex;

// Appends the index's section to the source's annex file (made when it is
// missing or describes another source) and fills the stream's slot. AC-3
// indexes have no slot: 0 with kErrorIndexTempFile, as for every other failure.
int WriteAnnexSection(CStreamIndex* index);
