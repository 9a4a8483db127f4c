#pragma once

// Every content path is relative to the working folder: started anywhere but the repository
// root, the program would fail on whichever file it needs first. This stops it at once instead,
// saying where it looked and how to start it, when the working folder has no assets/ folder.
void requireAssetsFolder();
