# Prints the provenance of an exported HTML page or workbook, one "key=value" line each, sorted:
# the page's meta elements (generator, description, corvane.*), or the workbook's document
# properties (creator, title, subject) and custom properties (as corvane.<name>).
import sys
import zipfile
import xml.etree.ElementTree as ET
from html.parser import HTMLParser

path = sys.argv[1]
pairs = []
if path.endswith('.html'):
    class Meta(HTMLParser):
        def handle_starttag(self, tag, attrs):
            a = dict(attrs)
            if tag == 'meta' and 'name' in a:
                pairs.append((a['name'], a.get('content', '')))
    Meta().feed(open(path, encoding='utf-8').read())
else:
    with zipfile.ZipFile(path) as book:
        core = ET.fromstring(book.read('docProps/core.xml'))
        for element in core:
            name = element.tag.split('}')[1]
            if name in ('creator', 'title', 'subject') and element.text:
                pairs.append((name, element.text))
        custom = ET.fromstring(book.read('docProps/custom.xml'))
        for prop in custom:
            pairs.append(('corvane.' + prop.get('name'), ''.join(prop.itertext())))
for key, value in sorted(pairs):
    print(key + '=' + value.replace('\n', ' '))
