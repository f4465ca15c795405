<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>LanguagePackTest</name>
    <message>
        <source>Add Network</source>
        <translation>Netzwerk hinzufügen</translation>
    </message>
</context>
</TS>
