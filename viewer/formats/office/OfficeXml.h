// A package's XML part as a tree, parsed as untrusted input: no DTD is loaded, nothing from
// the network, and entities are not expanded (a reference to one stays a node the readers
// pass over), so that a few bytes cannot grow into gigabytes of text.
#pragma once

#include "OfficePackage.h"

#include "viewer/FormattedDocument.h"

#include <libxml/tree.h>

#include <memory>
#include <string>

struct XmlTreeFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using XmlTree = std::unique_ptr<xmlDoc, XmlTreeFree>;

// The tree of the part named name, or null with failure saying it is not well-formed.
XmlTree ParseXmlPart(const std::string& bytes, const std::string& name, FormatReadResult& failure);

// The part of the package read and parsed, or null with failure saying why.
XmlTree ReadXmlPart(Package& package, const std::string& name, FormatReadResult& failure);

// Whether node is the element local of the namespace ns.
bool IsElement(const xmlNode* node, const char* ns, const char* local);
// The attribute local of the namespace ns (null: none), empty when it is absent.
std::string AttributeOf(const xmlNode* node, const char* ns, const char* local);
// The first child element local of ns, or null.
const xmlNode* ChildElement(const xmlNode* node, const char* ns, const char* local);
// Appends the text of node's own text children (not its elements').
void AppendOwnText(const xmlNode* node, std::string& out);
