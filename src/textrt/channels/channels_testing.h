// Test-only access to the channel table.
#pragma once

namespace korvelin {

// Forgets every channel without writing out its buffer, releasing the host
// handles: each test starts with all channels closed.
void ResetChannelsForTesting();

}  // namespace korvelin
