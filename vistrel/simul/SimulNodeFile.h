#pragma once
// The simulated-node file VmNode<addr>.xml in the service's folder: UTF-16 with byte-order mark, CR LF,
// root VmNet with the device type, the model's name and the version. The folder is never created.
//
//   <?xml version="1.0" encoding="UTF-16"?>
//   <VmNet type="532" desc="GX200" db_ver="1234">
//    <Oper mode="0"/>
//   </VmNet>
#include <QString>
#include <cstdint>
#include <functional>

class CXmlStream;

// The service's folder (root folder, "Network <n>") and the node's file in it.
QString SimulServiceFolder(int pageIndex);
QString SimulNodeFilePath(int pageIndex, int address);

enum class SimulFileResult { Written, NoFolder, Failed };

// Writes the whole file: the frame with type, desc and db_ver, and inside the root what writeElements
// writes, all through the element writer (the stream stands at the root's children). Any old content
// is replaced, once the new content is whole on the disk; Failed with the reason in *why leaves the old
// file as it was, also when the last read of that file was refused.
SimulFileResult WriteSimulNodeFile(const QString& path, int type, const QString& desc, uint16_t dbVer,
                                   const std::function<void(CXmlStream& xs)>& writeElements, QString* why = nullptr);

// Reads a file: false when it is missing, has no VmNet root or its type differs from type (the values
// read so far stay), or when it is there but could not be read whole: nothing of it is read then, and
// *refused gets why (empty otherwise); the page must not write over it. onElement is called for every element inside the root, however written,
// with the stream positioned at its attributes (read them with CXmlStream::NextAttribute); the element
// is then skipped to its end. dbVer is set from the root's db_ver. Models with nested elements pass
// onStartElement instead: it gets every element inside the root, positioned at its attributes, and
// reads it up to its end (CXmlStream::SkipElement for the ones it does not take). *damageLine gets the
// line of the file's first damage (a value not plainly a number, a slip in a tag), 0 for none.
bool ReadSimulNodeFile(const QString& path, int type, uint16_t& dbVer,
                       const std::function<void(const QString& name, CXmlStream& xs)>& onElement,
                       const std::function<void(const QString& name, CXmlStream& xs)>& onStartElement = {},
                       int* damageLine = nullptr, QString* refused = nullptr);
