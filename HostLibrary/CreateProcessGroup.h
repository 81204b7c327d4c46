#pragma once
// The system's factory of its one process group, called once by the bundle
// entry. Answers null when no group could be made.
class CProcessGroupInterface;

CProcessGroupInterface* CreateProcessGroup();
