#include "OfficeXml.h"

#include <libxml/parser.h>

#include <cstring>

XmlTree ParseXmlPart(const std::string& bytes, const std::string& name, FormatReadResult& failure) {
    // NOCDATA: a CDATA section is text like any other. No NOENT, no DTDLOAD, no HUGE: the
    // parser's own limits on depth and on entities stand.
    const int options =
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
    XmlTree tree(xmlReadMemory(bytes.data(), int(bytes.size()), name.c_str(), nullptr, options));
    if (!tree || !xmlDocGetRootElement(tree.get())) {
        failure = {FormatOutcome::Damaged, "its " + name + " is not well-formed XML"};
        return nullptr;
    }
    return tree;
}

XmlTree ReadXmlPart(Package& package, const std::string& name, FormatReadResult& failure) {
    std::string bytes;
    if (!package.Read(name, bytes, failure)) {
        return nullptr;
    }
    return ParseXmlPart(bytes, name, failure);
}

bool IsElement(const xmlNode* node, const char* ns, const char* local) {
    return node && node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
           std::strcmp(reinterpret_cast<const char*>(node->ns->href), ns) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(node->name), local) == 0;
}

std::string AttributeOf(const xmlNode* node, const char* ns, const char* local) {
    for (const xmlAttr* attribute = node ? node->properties : nullptr; attribute;
         attribute = attribute->next) {
        if (std::strcmp(reinterpret_cast<const char*>(attribute->name), local) != 0) {
            continue;
        }
        const bool inNamespace =
            attribute->ns && attribute->ns->href &&
            std::strcmp(reinterpret_cast<const char*>(attribute->ns->href), ns ? ns : "") == 0;
        if (ns ? !inNamespace : attribute->ns != nullptr) {
            continue;
        }
        std::string value;
        for (const xmlNode* child = attribute->children; child; child = child->next) {
            if (child->type == XML_TEXT_NODE && child->content) {
                value += reinterpret_cast<const char*>(child->content);
            }
        }
        return value;
    }
    return std::string();
}

const xmlNode* ChildElement(const xmlNode* node, const char* ns, const char* local) {
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (IsElement(child, ns, local)) {
            return child;
        }
    }
    return nullptr;
}

void AppendOwnText(const xmlNode* node, std::string& out) {
    for (const xmlNode* child = node->children; child; child = child->next) {
        if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
            child->content) {
            out += reinterpret_cast<const char*>(child->content);
        }
    }
}
