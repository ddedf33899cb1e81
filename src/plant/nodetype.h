#pragma once

// Kind of a device of the plant; the configuration's kind words give these,
// and any other word the value 3, which matches no device.
enum NodeType { Node = 0, Valve = 1, MFC = 2 };
